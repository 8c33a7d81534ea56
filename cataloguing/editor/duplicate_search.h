#pragma once
// The duplicate check's statements and captions: what is looked for in the
// catalogue (sm) and the pool (tsm) by search key and text, and the texts
// the search frame shows.
//
//   BuildSearchSql("tsm", "题名", " 红楼梦 ", 5, today)
//     -> "select top 5 * from tsm where sm like ? order by id", {"%红楼梦%"}
// The typed text is a bound value; the pattern matches it anywhere.

#include "common/db/search/column_width.h"
#include "common/db/dialect.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace folium::editor {

// The keys of the search list, in order.
QStringList SearchKeys();  // "ISBN", "题名", "著者", "丛书名", "分类号", "入库日期"

// The column a key searches, for the search box's width (common/widgets/typed_search.h):
// a column of `table` (sm or tsm, whose columns are alike), the copies' barcode for
// "条码号"; none ("", "") for a key that reads no text column ("入库日期").
db::TextColumn SearchKeyColumn(const QString& table, const QString& key);

struct SearchSql {
    QString sql;
    QVariantList binds;
    bool fromCatalogue = false;  // the rows come from sm
    QString shownText;           // the search box's text after the call ("入库日期" may set it)
};

// `table` is "sm" or "tsm". The keys "条码号" and "入库日期" read sm whatever
// the table; a date key whose text is no date searches today (and shows it).
// With `indexedOn`, the database the statement is for, a title, author or ISBN
// is looked up through its text index (common/db/search/text_search.h): the same rows.
// A whole ISBN finds the records with exactly that ISBN, by its index. A text
// longer than its column holds finds nothing, and no row is read for it.
SearchSql BuildSearchSql(const QString& table, const QString& key, const QString& text, int maxRnt,
                         const QDate& today, std::optional<db::Kind> indexedOn = std::nullopt);

// Captions of the search frame.
inline constexpr const char* kSearchFrame = "书目查重";
inline constexpr const char* kSearching = "正在检索，请稍候....";
inline constexpr const char* kSearchingOnline = "正在联机检索，请稍候....";
QString LocalHitsCaption(int hits);                           // "书目查重 [本地]检中[n]条书目"
QString OnlineHitsCaption(const QString& server, int hits);   // "书目查重 [name] 检中[n]条书目"

// Columns of the hit grid and their widths (twips); 0 hides a column.
inline constexpr const char* kHitHeadings = "|题名|著者|ISBN|类别||出版时间";
int HitColumnWidth(int column);

}  // namespace folium::editor
