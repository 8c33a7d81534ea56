#pragma once
// The book search of the circulation desk, which the public search shares (its title
// look-ups and a title's copies), and the desk's manual change of a copy's status.
//
//   ResultTable t = searchTitles(db, SearchOption::Title, "红楼");  // sm,csm,zzmc,cbn,call number,kzh,ym
//   ResultTable c = copiesOf(db, kzh);                            // tmh,zt,cz,jg,tj,jc
//   ResultTable l = currentLoan(db, tmh);                         // dzzh,dzxm,dzdw,jcrq,yhrq
//   StatusChange s = changeCopyStatus(db, tmh, zt as read, new zt, statusList);
//
// The search text is a value like any other: quotes and %, _ in it are only text.
// Every option but the barcode lists, once each, the titles containing the text in
// that field that have a copy with a barcode; the barcode option takes the whole
// barcode as stored (digits only, see barcodeKeyAccepted).

#include "common/db/search/column_width.h"
#include "common/db/search/key_order_search.h"
#include "common/db/result_table.h"

#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::catalogue {

// In the order of the window's options: 题名, 条码号, 分类号, 著者, 丛书名, ISBN.
enum class SearchOption { Title = 0, Barcode, ClassNumber, Author, Series, Isbn };

// Whether a key typed into the search box is kept: with the barcode option only
// the digits, Enter and Backspace; with the others every key.
bool barcodeKeyAccepted(SearchOption option, QChar key);

db::ResultTable searchTitles(db::Database& db, SearchOption option, const QString& text);

// The column an option looks in (sm's; the barcode's is scxx.tmh), for the box's width.
db::TextColumn searchedColumn(SearchOption option);

// The book searches' look-up of titles that have a copy with a barcode, in
// control-number order, a page at a time (db/key_order_search.h; columns sm, csm,
// zzmc, cbn, call number, kzh, ym). By a like pattern of a column of sm, by the
// typed text contained in it (%, _ and \ only text), by a copy's whole barcode,
// or by a whole ISBN (the titles whose ISBN field holds it) through a rare piece of it.
enum class TitleLookup { Pattern, Contains, Barcode, WholeIsbn };
db::KeyOrderSearch titleSearch(db::Kind kind, TitleLookup lookup, const QString& column, const QString& value);
db::KeyOrderSearch titleSearch(db::Kind kind, SearchOption option, const QString& text);

db::ResultTable copiesOf(db::Database& db, const QString& kzh);
db::ResultTable currentLoan(db::Database& db, const QString& tmh);

// The record of the copy with that barcode in a copies table (barcode in
// column 0), or -1. After a search by barcode the searched copy is the one
// selected, not the title's first.
int copyRecordOf(const db::ResultTable& copies, const QString& barcode);

inline constexpr const char kStatusWarning[] =
    "修改图书状态前请确认该图书当前状态与修改后的状态相匹配，以免造成数据丢失！";

enum class StatusOutcome { Saved, NotInList, Changed };

struct StatusChange {
    StatusOutcome outcome = StatusOutcome::Saved;
    QString message;  // what to tell the operator when not saved
};

// The refusal of a status outside the list.
QString statusNotInListMessage(const QString& status, const QStringList& statuses);

// Writes scxx.zt of that one copy, nothing else (loans, renewal counters,
// reservations and fines stay as they are). Refused when `status` is not one of
// `statuses` (the para.gczt list: the desks lend only those), and when another
// workstation changed or removed the copy since `readStatus` was read.
StatusChange changeCopyStatus(db::Database& db, const QString& tmh, const QVariant& readStatus,
                              const QString& status, const QStringList& statuses);

}  // namespace folium::catalogue
