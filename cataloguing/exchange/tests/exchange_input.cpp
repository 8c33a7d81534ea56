/*
 * Writes the fuzzer's bytes to a file in a temporary folder and reads that file as an import
 * would. Each row is turned into the pool's values, but nothing is written anywhere. An Access
 * file goes to a reader whose every call throws, so only SQLite files are read row by row. An
 * ExchangeError or DbError ends the read, and its message becomes the refusal; `rows` counts the
 * rows converted before that.
 */
#include "exchange_input.h"

#include "cataloguing/exchange/transfer.h"
#include "readers/import/access_source.h"

#include <QFile>
#include <QTemporaryDir>

namespace folium::exchange::testing {

namespace {

// Access files are not read here: the harness is about the files of our own kind.
class NoAccess final : public import::MdbReader {
public:
    QList<import::MdbTableEntry> catalogue() override { throw import::ImportError(QStringLiteral("no Access")); }
    import::SourceTable readTable(const QString&) override { throw import::ImportError(QStringLiteral("no Access")); }
};

}  // namespace

ExchangeInputOutcome readExchangeInput(QByteArrayView input) {
    ExchangeInputOutcome outcome;
    // Static, so one folder serves every fuzz iteration; the one file name is truncated on each
    // call and removed at the end.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.dat"));
    {
        QFile file(path);
        // If the file cannot be written, the outcome stays empty: no rows and no refusal.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return outcome;
        file.write(input.data(), input.size());
    }
    try {
        auto rows = openRows(path, [](const QString&) { return std::make_unique<NoAccess>(); });
        // count() is called before the first next(), as transferAll does, so a table that fails to
        // count is met here too.
        rows->count();
        QVariantList row;
        while (rows->next(row)) {
            targetValues(row, Direction::Import, QStringLiteral("王编目"), QDate(2026, 12, 14));
            ++outcome.rows;
        }
    } catch (const ExchangeError& e) {
        outcome.refusal = e.message();
    } catch (const db::DbError& e) {
        outcome.refusal = e.message();
    }
    QFile::remove(path);
    return outcome;
}

}  // namespace folium::exchange::testing
