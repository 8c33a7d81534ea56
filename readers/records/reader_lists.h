#pragma once
// The reader-type list (para.dzlx) and the reader-unit list (para.dzdw).
//
// Both are lists of table para: item k in the k-th row visited, Null after the
// last item. The row of a type also holds that type's lending rules (zdjs,
// jrrq, xjcs, yjsl, yjts, pl, pl1, pl2, wz, ws); when the type list is saved
// the rules go with their type into whatever row the type lands in.
//
//   ReadCombo(db, "dzlx")      the list as the forms' boxes offer it (trimmed, in row order)
//   ReadTypeList(db)           the type editor's entries, each knowing the row it came from
//   ReadUnitList(db)           the unit editor's entries (rows by unit name in pinyin
//                              order, empty rows first)
//   ReadListInUse(db, column)  the distinct values the reader table holds, in pinyin order
//   SaveTypeList / SaveUnitList  one transaction; a list longer than para stores nothing;
//                              refused (db::RowChangedError, nothing written) when the
//                              list is no longer the one the editor read

#include "common/notice/notice.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::readers {

inline constexpr char kTypeColumn[] = "dzlx";
inline constexpr char kUnitColumn[] = "dzdw";
// The columns that hold a reader type's lending rules, beside its name.
extern const QStringList kLendingRuleColumns;

struct ComboFill {
    QStringList items;
    bool refill = false;           // false: the box is left as it is
    std::optional<Notice> notice;
};

// "dzlx" or "dzdw" (anything else throws db::DbError). No cell holding a value:
// no refill and the warning "<column>参数设置错误：请先添加读者单位和读者类型。";
// otherwise every value that is not empty, trimmed. Throws db::DbError.
ComboFill ReadCombo(db::Database& db, const QString& column);

struct ListEntry {
    QString text;
    int sourceId = -1;  // para.id of the row the value was read from; -1 for a new one
    bool operator==(const ListEntry&) const = default;
};

QList<ListEntry> ReadTypeList(db::Database& db);
QList<ListEntry> ReadUnitList(db::Database& db);

// The values in use: each distinct <column> of reader once, in pinyin order, Null left out, trimmed.
// For the type list each value that names a type of para carries that row.
QList<ListEntry> ReadListInUse(db::Database& db, const QString& column);
inline constexpr char kNothingInUse[] = "读者数据库中无相关信息！";

// Type k and the rules of the row it came from (Null rules for a new type) go
// into the k-th row by id; the remaining rows lose name and rules. `asRead` is
// what ReadTypeList gave the editor; when the list no longer reads so, or a row
// changes while it is written, nothing is written and db::RowChangedError is thrown.
void SaveTypeList(db::Database& db, const QList<ListEntry>& asRead, const QList<ListEntry>& entries);
// Unit k goes into the k-th row in the unit editor's order; the remaining rows get
// Null. Compared with `asRead` (ReadUnitList) as the type list is.
void SaveUnitList(db::Database& db, const QList<ListEntry>& asRead, const QList<ListEntry>& entries);

}  // namespace folium::readers
