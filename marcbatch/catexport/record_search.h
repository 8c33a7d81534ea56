#pragma once
// Finding catalogue records that carry a record text, in the copy-cataloguing
// pool (tsm) or in the catalogue (sm), for the export into a MARC file.
//
//   MarcSearch s{.pool = true, .key = MarcSearchKey::Title, .text = "数据", .maxCount = "1000"};
//   if (const auto wrong = CheckMarcSearch(s)) { show the message, focus the box it names }
//   db::ResultTable hits = RunMarcSearch(db, s);      // throws SearchError / db::DbError
//   db::KeyOrderSearch all = AllMarcRecords(true);     // "全部数据" a page at a time
//   QHash<QString, QString> texts = MarcTexts(db, true, {hits.value(0, "id")});
//
// A search lists the columns the export window shows (kMarcListColumns, in that
// order; in the pool then the key its record is read by, id), not the record
// text itself, from rows whose marc is not Null; rows come in the table's own
// order (the pool by id, the catalogue by control number). Keys 0 to 6 return
// at most maxCount rows (the text read as a number and rounded to a whole one,
// halves to the even one, 0 to 32767); "全部数据" has no limit and ignores the
// search text. The text keys find rows whose column contains the text (% and _
// in it match any run of characters and any one character); "编目时间" finds the
// rows catalogued on or after the date typed in the workstation's short-date form
// (2005-3-1, 2005/3/1, 2005.3.1; a time of day after a blank is allowed).
//
// The record texts are read by key, a batch at a time (MarcBatches), for the
// viewer and the export.

#include "common/db/search/column_width.h"
#include "common/db/search/key_order_search.h"
#include "common/db/result_table.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace folium::marcbatch {

// The keys in the order of the form's list (its indexes).
enum class MarcSearchKey { Title, Author, Isbn, ControlNumber, ClassNumber, Series, CatalogueDate, All };

// The list's entries, index 0 to 7 (the gaps are one ideographic space).
QStringList MarcSearchKeyNames();

inline constexpr char kMarcListColumns[] = "kzh,sm,zzmc,isbn,cbn,bc,kb,csm,cszz,flh,ym,jg,yz,fz,bmrq";
// The record texts read by one statement at most.
inline constexpr int kMarcBatch = 200;

// The key a record is read by: id in the pool, the control number in the catalogue.
QString MarcRecordKey(bool pool);
// The columns of a search's list: kMarcListColumns, then the pool's key.
QStringList MarcListColumns(bool pool);

inline constexpr char kSearchTextEmpty[] = "检索内容不能为空，请重新输入！";
inline constexpr char kSearchCountWrong[] = "取记录数量错误，请重新输入！";
// Appended to the reason of a search that failed.
inline constexpr char kSearchParameterHint[] = "：输入的参数可能错误!";

struct MarcSearch {
    bool pool = true;  // tsm; false: sm
    MarcSearchKey key = MarcSearchKey::Title;
    QString text;      // trimmed by the caller
    QString maxCount;  // as typed
};

// Which input a search refuses before it runs.
enum class MarcSearchInput { Text, MaxCount };
struct MarcSearchRefusal {
    MarcSearchInput input;
    QString message;
};

// An empty text (unless the key is "全部数据"), then a count that is no number.
std::optional<MarcSearchRefusal> CheckMarcSearch(const MarcSearch& search);

// A search the database is not asked: a date that cannot be read, a count
// outside 0 to 32767. message() is the reason.
class SearchError : public std::runtime_error {
public:
    explicit SearchError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct MarcSearchStatement {
    QString sql;
    QVariantList binds;
};

// The column of the pool or of the catalogue a key looks in, for the box's
// width; none ("", "") for "编目时间" and "全部数据".
db::TextColumn MarcSearchColumn(bool pool, MarcSearchKey key);

// The statement of a search that passed CheckMarcSearch; throws SearchError.
// A text longer than its column holds finds nothing, and no row is read for it.
MarcSearchStatement BuildMarcSearch(const MarcSearch& search);

// Runs it; throws SearchError or db::DbError.
db::ResultTable RunMarcSearch(db::Database& db, const MarcSearch& search);

// "全部数据" as a key-order search, for a list read a page at a time: the same rows
// in the same order as RunMarcSearch gives them.
db::KeyOrderSearch AllMarcRecords(bool pool);

// Any search that passed CheckMarcSearch as a key-order search, for a list read a
// page at a time: RunMarcSearch's rows in its order, when no more than
// MarcSearchLimit(search) of them are taken. Throws SearchError.
db::KeyOrderSearch MarcKeySearch(db::Kind kind, const MarcSearch& search);
// The most rows a search lists: its count, or db::PagedRows::kNoLimit (-1) for
// "全部数据". Throws SearchError.
int MarcSearchLimit(const MarcSearch& search);

// The record texts of `keys` (MarcRecordKey's values) that still carry one, by
// key as text; at most kMarcBatch keys to a statement.
QHash<QString, QString> MarcTexts(db::Database& db, bool pool, const QVariantList& keys);

// The record texts of a list's keys in the list's order, a batch at a time: each
// call reads the next batch (up to kMarcBatch keys from `keys`, which gives the
// keys from a position on, none past the list's end) and gives its texts; an
// empty list once the keys are done. A record that lost its text or was removed
// since it was listed is left out.
using MarcKeys = std::function<QVariantList(int from, int count)>;
std::function<QStringList()> MarcBatches(db::Database& db, bool pool, MarcKeys keys);

}  // namespace folium::marcbatch
