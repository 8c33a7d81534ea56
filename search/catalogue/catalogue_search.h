#pragma once
// The readers' catalogue search: titles by one of ten options, narrowed to a
// document type, with their copies and a copy's current loan. Read only.
//
//   ResultTable t = searchTitles(db, SearchOption::Title, "红楼", kAllTypes);
//       sm, csm, zzmc, cbn, call number (flh/zch), kzh, ym: one row per title that
//       has a copy with a barcode, in control-number order
//   ResultTable p = searchTitlePage(db, SearchOption::Title, "红楼", kAllTypes, {}, 50);
//       the same rows a page at a time: the first 50, then those after p's last kzh
//       (db/key_order_search.h); a page shorter than asked for is the last
//   int n = countTitles(db, SearchOption::Title, "红楼", kAllTypes);
//   ResultTable c = titleCopies(db, kzh);     tmh, zt, cz, jg, tj, jc
//   ResultTable l = copyLoan(db, tmh);        dzzh, dzxm, dzdw, jcrq, yhrq
//
// Every option but the barcode finds the titles whose column contains the term
// as a like pattern: "%" and "_" typed in it are wildcards, a quote is only
// text (the term is a bound value). Titles and authors go through the trigram
// index where the term allows (db/text_search.h); the rows are those of a plain
// like either way. The barcode option finds the title of the copy with exactly
// that barcode; a whole ISBN (10 or 13 digits, hyphens or blanks between them)
// finds, as any other term, the titles whose ISBN holds it, through a rare piece of it. The type kAllTypes finds titles of every type (a title without
// one too); another type finds the titles whose type contains its text.

#include "common/db/search/column_width.h"
#include "common/db/search/key_order_search.h"
#include "common/db/result_table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::search {

// Option1 … Option10 of the search form, in that order.
enum class SearchOption {
    Title = 1,
    Barcode,
    ClassNumber,
    Author,
    Series,
    Isbn,
    Publisher,
    PublicationDate,
    SeriesAuthor,
    Subject,
};

struct OptionDef {
    SearchOption option;
    QString caption;  // "题名"
    QString toolTip;  // "按书名检索"
    QString column;   // the searched column of sm ("" for the barcode)
};
const QList<OptionDef>& searchOptions();
// The column an option's term is looked for in: sm's column, the copies' barcode
// (scxx.tmh) for the barcode.
db::TextColumn searchedColumn(SearchOption option);

inline constexpr const char kAllTypes[] = "所有类别";

// With the barcode option only digits, Enter and Backspace are typed.
bool keyAccepted(SearchOption option, QChar key);

db::KeyOrderSearch titleSearch(db::Kind kind, SearchOption option, const QString& term, const QString& type);
db::ResultTable searchTitlePage(db::Database& db, SearchOption option, const QString& term, const QString& type,
                                const QVariant& afterKzh, int limit);
db::ResultTable searchTitles(db::Database& db, SearchOption option, const QString& term, const QString& type);
int countTitles(db::Database& db, SearchOption option, const QString& term, const QString& type);
db::ResultTable titleCopies(db::Database& db, const QString& kzh);
db::ResultTable copyLoan(db::Database& db, const QString& tmh);

// The document types of para.wxlx in list order, empty cells left out;
// nullopt when para has no rows at all.
std::optional<QStringList> documentTypes(db::Database& db);

// A number length of para.hmcd (row 1 book barcode, row 2 reader card); 7 when
// the row is missing or holds no length.
int numberLength(db::Database& db, int row);

// The grids' frame captions.
QString titleCountCaption(int titles);  // "检中[n]种"
QString copyCountCaption(int copies);   // "共有[n]册"

}  // namespace folium::search
