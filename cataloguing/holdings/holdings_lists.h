#pragma once
// The three holdings lists, read for printing and exporting. Values come back
// the same from both databases: texts as stored (Null stays Null), prices as
// whole cents (qlonglong, Null for a copy without a price), counts as qlonglong,
// the call number as callNumberText() gives it. Rows are ordered by call number
// (list_patterns.h: class number, then sequence number as a number) unless the
// holdings list is asked for another order. Patterns are those of list_patterns.h.
//
//   shelfList(db, classPattern, locationPattern)
//       sm, zzmc, zch, sl: one row per title of the class with copies at the
//       locations, sl the number of those copies
//   holdingsCatalogue(db, {classPattern, locationPattern, from, to})
//       rows sm, zzmc, isbn, zch, jg, sl: one row per title and price, counting the
//       copies accessioned from `from` to `to` (whole days, both included); the
//       lines of one title follow each other
//   markTitles(catalogue)   its rows with the column zs after them: 1 on each
//                           title's first line, Null on the others (a count of
//                           zs values counts titles, not lines)
//   holdingsList(db, query)
//       sm, zzmc, isbn, ssh, tmh, jg: one row per copy, chosen by accession date
//       (whole days) or by barcode range (compared as text, both ends included),
//       ordered by barcode, call number or title (pinyin, then barcode)
//   checkBarcodeRange(first, last)
//       the holdings list's barcode check: an empty first or last barcode (trimmed),
//       or a first greater than the last (as text)
// Database failures throw db::DbError.

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::holdings {

db::ResultTable shelfList(db::Database& db, const QString& classPattern, const QString& locationPattern);

struct CatalogueQuery {
    QString classPattern;
    QString locationPattern;
    QDate from;
    QDate to;
};
struct CatalogueList {
    db::ResultTable rows;
    QList<bool> firstOfTitle;  // per row
    int titleCount() const { return int(firstOfTitle.count(true)); }
};
CatalogueList holdingsCatalogue(db::Database& db, const CatalogueQuery& query);

inline constexpr const char* kTitleMark = "zs";
db::ResultTable markTitles(const CatalogueList& catalogue);

enum class ListOrder { Barcode, CallNumber, Title };

struct HoldingsListQuery {
    bool byBarcode = false;  // false: by accession date
    QDate from;
    QDate to;
    QString firstBarcode;    // as typed
    QString lastBarcode;
    QString locationPattern;
    ListOrder order = ListOrder::Barcode;
};
db::ResultTable holdingsList(db::Database& db, const HoldingsListQuery& query);

enum class RangeFault { None, NoFirst, NoLast, Reversed };
RangeFault checkBarcodeRange(const QString& first, const QString& last);

}  // namespace folium::holdings
