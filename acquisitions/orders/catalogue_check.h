#pragma once
// Before a title is ordered: does the library hold it already, and with how
// many copies; and the publisher belonging to an ISBN's prefix.
//
//   searchCatalogue(db, SearchBy::Isbn, "7-5004")
//       -> the catalogue titles with at least one copy whose ISBN holds the text,
//          titles agreeing in title, author, ISBN, type, language and price as one
//          hit with their copies counted; empty for a blank text
//   catalogueHits(db, by, text)      -> the same hits as rows, one column for each field of
//                                       CatalogueHit in its order (a grid shows them as they
//                                       stand), then the hit's first control number (kHitKey,
//                                       the order of the hits); hitAt(rows, i) -> hit i
//   firstCatalogueHits(db, by, text, 50) -> the first 50 of those rows exactly, without
//                                       reading every title that holds the text
//   publisherKey("7-5004-4086-9")     -> "7-5004-"   (the group and publisher parts)
//   publisherKey("978-7-5004-4086-9") -> "978-7-5004-"
//   publisherOf(db, isbn)             -> chuban.cb_publish of that key, "" when none
//
// The typed text is a part of the value looked for: "%" and "_" in it match as
// like's wildcards. Database failures throw db::DbError.

#include "common/db/search/column_width.h"
#include "common/db/result_table.h"
#include "common/money/money.h"

#include <QList>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::acq {

inline constexpr char kNoTitlesFound[] = "无符合条件的书目!";
// The column of the hits' rows that holds a hit's first control number: one hit's
// alone, and in the order of the hits.
inline constexpr char kHitKey[] = "first_kzh";

enum class SearchBy { Title, Isbn, Author };

struct CatalogueHit {
    QString sm, zzmc, isbn, lx, yz;
    QString jg;         // the price as the grid shows it ("" when the title has none)
    qint64 copies = 0;  // copies held
    bool operator==(const CatalogueHit&) const = default;
};

QList<CatalogueHit> searchCatalogue(db::Database& db, SearchBy by, const QString& text);
db::ResultTable catalogueHits(db::Database& db, SearchBy by, const QString& text);
db::ResultTable firstCatalogueHits(db::Database& db, SearchBy by, const QString& text, int rows);
CatalogueHit hitAt(const db::ResultTable& hits, int row);
// The column of sm a search looks in, for the box's width.
db::TextColumn searchedColumn(SearchBy by);

QString publisherKey(const QString& isbn);
QString publisherOf(db::Database& db, const QString& isbn);

}  // namespace folium::acq
