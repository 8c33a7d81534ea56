#pragma once
// The classification schedule fzfl as the administration keeps it: the three
// levels listed with their ids, a class number located from the detailed
// level up to the main classes, single rows deleted, and entries of six texts
// added or changed. An empty box is stored as Null, so that the pickers (which
// take a level's entries by its description not being Null) list no blank entry.
//
//   ClassFind f = findClass(db, "311");   // detail + its second level, or second, or main
//   qint64 id = saveClassEntry(db, 0, {"T", "工业技术", "TP", "自动化技术", "", ""}, std::nullopt);

#include "common/db/search/column_width.h"
#include "common/db/result_table.h"

#include <QStringList>

#include <array>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::upkeep {

// jb, jbsm, id of every row.
db::ResultTable classMainRows(db::Database& db);
// ej, ejsm, jb, id of the rows of main class jb.
db::ResultTable classSecondRows(db::Database& db, const QString& jb);
// mx, mxsm, ej, jb, id of the rows of second-level class ej under jb.
db::ResultTable classDetailRows(db::Database& db, const QString& jb, const QString& ej);

struct ClassFind {
    enum Level { Detail, Second, Main, NotFound };
    Level level = NotFound;
    db::ResultTable detail;  // mx, mxsm, ej, jb, id
    db::ResultTable second;  // ej, ejsm, jb, id: the first detail row's ej, or the matches
    db::ResultTable main;    // jb, jbsm, id
};
// The text is found literally inside the class numbers of rows that have the
// level's description.
ClassFind findClass(db::Database& db, const QString& text);
// The column that bounds the text a find takes, for the box's width: the
// detailed class numbers, the widest of the three levels it looks in.
db::TextColumn classFindColumn();
// Its statements one by one, to be run again after a deletion.
db::ResultTable findDetailRows(db::Database& db, const QString& text);
db::ResultTable secondRowsOf(db::Database& db, const QVariant& ej);  // described rows with that ej
db::ResultTable findSecondRows(db::Database& db, const QString& text);
db::ResultTable findMainRows(db::Database& db, const QString& text);

// Deletes row `id` while it still holds what a grid showed of it (`columns` and
// `asRead`); db::RowChangedError, nothing deleted, when another workstation changed
// or deleted it meanwhile. `columns` names at least one column (nothing to compare is
// a programming error, std::logic_error).
void deleteClassRow(db::Database& db, qint64 id, const QStringList& columns, const QVariantList& asRead);
// The named columns of row `id` (none or one row).
db::ResultTable classColumns(db::Database& db, qint64 id, const QStringList& columns);

using ClassEntry = std::array<QString, 6>;  // jb, jbsm, ej, ejsm, mx, mxsm
// The entry's texts, trimmed; nullopt when no row has the id.
std::optional<ClassEntry> readClassEntry(db::Database& db, qint64 id);
// Inserts (no entry as read) or changes row `id` while it still holds `asRead`
// (readClassEntry's texts; db::RowChangedError, nothing written, when another
// workstation changed or removed it); returns its id.
qint64 saveClassEntry(db::Database& db, qint64 id, const ClassEntry& entry, const std::optional<ClassEntry>& asRead);

}  // namespace folium::upkeep
