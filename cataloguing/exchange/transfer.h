#pragma once
// Moving catalogue records through the exchange file.
//
//   TransferReport r = exportCatalogue(db, "/data/bm.dat", today, progress);
//       the catalogue sm, then the pool tsm, into the file's table Tsm
//   TransferReport r = importExchange(db, "/data/bm.dat", "张三", today, progress);
//       the file's rows into the pool tsm, whence the editors' duplicate search offers them
//   r.total    export: rows of sm and tsm together (those without a title are skipped
//              but counted); import: rows read from the file
//   r.failure  the transfer stopped at a row: on import rows written before it stay
//              written; an export writes nothing (the file is put in place only whole)
//   r.stopped  the operator stopped it (progress.stopRequested): as a failure, but
//              without a reason to show
//
// One row of a source is transferred when its title is not Null. It is matched in
// the target by its title and ISBN together (two editions of one title stay two
// rows): the first match by row number is overwritten, otherwise a row is added.
// Texts are trimmed; the record text (marc) goes unchanged, byte for byte. zch
// becomes "0", bmrq the day of the transfer; the file's id is never written. On
// import an empty operator becomes the importing operator, and the price becomes
// an amount (an unreadable one stops the import at its row). A row added to the
// pool gets the pool's control number "0".

#include "exchange_file.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace folium::exchange {

struct Progress {
    std::function<void(int rows)> tableStarted;  // a table of `rows` rows begins (only one with rows)
    std::function<void(int done)> rowDone;       // after each of its rows, written or skipped
    std::function<bool()> stopRequested;         // asked after each row: true stops the transfer
};

struct TransferReport {
    int total = 0;
    int written = 0;                 // rows written into the target
    std::optional<QString> failure;  // why the transfer stopped
    bool stopped = false;            // stopped by the operator
};

enum class Direction { Export, Import };

// The values written for one source row (24, in the transfer order) into the
// file (Export: texts, the price as text) or into the pool (Import: the price as
// Money, Null when empty). Throws ExchangeError for a price that is no amount.
QVariantList targetValues(const QVariantList& source, Direction direction, const QString& operatorName,
                          const QDate& today);

TransferReport exportCatalogue(db::Database& db, const QString& path, const QDate& today,
                               const Progress& progress = {});

TransferReport importExchange(db::Database& db, const QString& path, const QString& operatorName,
                              const QDate& today, const Progress& progress = {},
                              const AccessOpener& access = {});

}  // namespace folium::exchange
