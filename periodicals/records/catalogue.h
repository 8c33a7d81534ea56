#pragma once
// The periodical catalogue (table qkml) and the periodical lists the forms show.
//
//   QList<Periodical> all = readPeriodicals(db, PeriodicalList::All);
//   Periodical p; p.bkmc = "读者"; ... ; p.id = insertPeriodical(db, p);
//   updatePeriodical(db, asRead, p);   // refused (db::RowChangedError) when changed meanwhile
//   deletePeriodical(db, p, readPeriodicalIssues(db, p.id));   // with its issues, in one transaction
//
// Rows come in id order (the order they were entered).

#include "common/db/search/column_width.h"
#include "common/money/money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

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
    // A periodical no longer in the catalogue whose id subscribers or issues still
    // name (rows an older version left, kept by the upgrade): only its id is known.
    bool gone = false;

    // Fields 1 to 11 as the boxes and grids show them (amounts as plain text,
    // "10.5"; Null as "").
    QStringList texts() const;
};

enum class PeriodicalList {
    All,               // the whole catalogue
    AwaitingIssues,    // with an issue of which fewer copies have arrived than are expected
    WithArrivals,      // with an unbound issue of which at least one copy has arrived
    AllAndGone,        // the whole catalogue, then in id order each periodical gone
                       // that subscribers or issues still name (Periodical::gone)
};

QList<Periodical> readPeriodicals(db::Database& db, PeriodicalList which);
std::optional<Periodical> readPeriodical(db::Database& db, int id);

// A new row from `p` (its id ignored); returns the id the database gave it.
int insertPeriodical(db::Database& db, const Periodical& p);
// Rewrites fields 1 to 11 of the row p.id, while it still holds what `asRead` holds
// (as the form read it); otherwise nothing is written and db::RowChangedError is thrown.
void updatePeriodical(db::Database& db, const Periodical& asRead, const Periodical& p);
// A periodical's issue rows (ddgl, every year, in year and issue order) as a
// window read them beside its subscribers: each row's columns qkbh, nf, qs, ydsl,
// sdsl, ddrq, bz, zdbj.
struct PeriodicalIssues {
    QList<QVariantList> rows;
};
PeriodicalIssues readPeriodicalIssues(db::Database& db, int id);
// Deletes the periodical the window shows without subscribers, with its issues
// (ddgl, every year), all or nothing: only while its row still holds `asRead`, no
// subscriber was stored for it meanwhile and its issues still hold `issues` (no
// check-in, correction, binding mark or recount since the window read them);
// otherwise db::RowChangedError and nothing deleted. Of a periodical gone
// (asRead.gone) only the issues are deleted, on the same terms.
void deletePeriodical(db::Database& db, const Periodical& asRead, const PeriodicalIssues& issues);
// Locks the periodical's row for the rest of the current transaction: a check-in,
// a subscriber's save and the periodical's deletion take it, so they come one
// after the other. False when the periodical is gone.
bool lockPeriodical(db::Database& db, int id);

// The fields of the catalogue searches (the list "邮发代号", "ISSN编号", "报刊名称"):
// the field an entry names (any other entry: the name) and the column of qkml it
// looks in, for the search box's width.
enum class CatalogueField { Code, Issn, Name };
CatalogueField catalogueField(const QString& entry);
db::TextColumn searchedColumn(CatalogueField field);

}  // namespace folium::periodicals
