#pragma once
// An upgrade step of its own: SQLite's guard triggers (ddl.h) made anew on every
// table, so that an older database refuses what a new one refuses (no calendar
// date, fractions and text in whole-number columns) and cuts blanks beyond a
// varchar's length as a new one does. Nothing changes on PostgreSQL.

#include "common/db/schema/table.h"

namespace folium::db {

class Database;

void renewSqliteGuards(Database& db);

// The same for one table (a step that adds a column to it), on the columns it holds.
void renewSqliteTableGuards(Database& db, const TableDef& t);

// The table as a database of an earlier version holds it: the description's
// columns the table has (a column a later step adds left out), its keys and
// indexes on them, no references (step 27 adds them). The steps that rebuild
// tables or their guards from the present description start from this, so that
// they leave later columns and the references to the steps that add them.
TableDef storedPart(Database& db, const TableDef& def);

// SQLite, a table made anew from `old`: its next generated id goes on from where the
// old table's went (ids of deleted rows are not given again).
void carrySqliteSequence(Database& db, const QString& old, const QString& table);

}  // namespace folium::db
