#pragma once
// The periodical catalogue (table qkml) and the periodical lists the forms show.
//
//   QList<Periodical> all = readPeriodicals(db, PeriodicalList::All);
//   Periodical p; p.bkmc = "读者"; ... ; p.id = insertPeriodical(db, p);
//   updatePeriodical(db, asRead, p);   // refused (db::RowChangedError) when changed meanwhile
//   deletePeriodical(db, p.id);   // with its issues and subscribers, in one transaction
//
// Rows come in id order (the order they were entered).

#include "common/db/column_width.h"
#include "common/money/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::periodicals {

// One qkml row; its columns in table order. A Null text reads as "".
struct Periodical {
    int id = 0;
    QString bkmc;  // name
    QString yfdh;  // postal distribution code
    QString issn;
    QString fxdz;  // publisher address
    QString wxlx;  // document type: 期刊 / 报纸
    QString fxlb;  // frequency
    QString bkjb;  // level
    QString yz;    // language
    std::optional<Money> dj;   // price per issue
    std::optional<Money> tdf;  // delivery fee per subscription
    QString bz;    // remark

    // Fields 1 to 11 as the boxes and grids show them (amounts as plain text,
    // "10.5"; Null as "").
    QStringList texts() const;
};

enum class PeriodicalList {
    All,               // the whole catalogue
    AwaitingIssues,    // with an issue of which fewer copies have arrived than are expected
    WithArrivals,      // with an unbound issue of which at least one copy has arrived
};

QList<Periodical> readPeriodicals(db::Database& db, PeriodicalList which);
std::optional<Periodical> readPeriodical(db::Database& db, int id);

// A new row from `p` (its id ignored); returns the id the database gave it.
int insertPeriodical(db::Database& db, const Periodical& p);
// Rewrites fields 1 to 11 of the row p.id, while it still holds what `asRead` holds
// (as the form read it); otherwise nothing is written and db::RowChangedError is thrown.
void updatePeriodical(db::Database& db, const Periodical& asRead, const Periodical& p);
// Deletes the periodical the window shows without subscribers, with its issues
// (ddgl, every year), all or nothing: only while its row still holds `asRead` and no
// subscriber was stored for it meanwhile (db::RowChangedError, nothing deleted).
void deletePeriodical(db::Database& db, const Periodical& asRead);
// The lock a periodical's deletion and the storing of a new subscriber of it take.
inline QString periodicalLock(int id) { return QStringLiteral("qkml.id:") + QString::number(id); }

// The fields of the catalogue searches (the list "邮发代号", "ISSN编号", "报刊名称"):
// the field an entry names (any other entry: the name) and the column of qkml it
// looks in, for the search box's width.
enum class CatalogueField { Code, Issn, Name };
CatalogueField catalogueField(const QString& entry);
db::TextColumn searchedColumn(CatalogueField field);

}  // namespace folium::periodicals
