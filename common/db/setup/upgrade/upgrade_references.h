#pragma once
// An upgrade step of its own: the references between the tables (schema/table.h
// ForeignKey, the order lines' heads held as text among them) added to a database of
// an older version, every row kept.
//
//   addReferences(db);   // step 27, in its transaction, SQLite's references off
//
// A row that names nothing already (a loan of a reader deleted long ago) stays as it
// is and is listed in the operation log (table log, action 操作, system 系统管理, so
// that the log purge keeps it), one row for each reference it breaks, with its table,
// its key and what it lacks: "lt tmh=0000123 dzzh=000045 无对应读者". Only new writes
// are refused:
//   PostgreSQL  alter table ... add constraint ... foreign key ... not valid;
//   SQLite      each table with references made anew with them (SQLite adds a
//               reference only in create table): its rows copied, its indexes and
//               every trigger it carries made again. The step runs with the
//               connection's references off (UpgradeStep::referencesOff), which
//               copying a row that names nothing needs.
// References there already are left as they are (a database of this version brought
// up to it again). Throws DbError (the caller's transaction is then rolled back).

#include "common/db/schema/table.h"

namespace folium::db {

class Database;

void addReferences(Database& db);

// What step 27 does for every reference, for the references `tables` declare that
// the database lacks, each found by what it joins (its table, columns, parent table
// and the parent's columns; one held as text by its trigger), so that a table keeping
// one reference gains a second; the rows each finds naming nothing are kept and
// listed with the reference's ForeignKey::putRight. On SQLite the connection's
// references must be off (a table made anew keeps its rows). Nothing is written where
// none lacks. upgrade.h addDeclaredReferences() runs it at a program's start.
void addLackingReferences(Database& db, const QList<TableDef>& tables);
// Whether the database lacks one of them (reads the catalogue only).
bool lacksReferences(Database& db, const QList<TableDef>& tables);

// The row of folium_info holding the mark of the declarations a library was last
// checked against, and that mark for `tables` (a digest of every reference's table,
// columns, parent and parent's columns, and whether it is held as text).
inline constexpr const char* kReferencesMark = "references_checked";
QString declaredReferencesMark(const QList<TableDef>& tables);

// Step 31, in its transaction, SQLite's references off: a reference an older version
// declared deferred (checked at the commit) that its description no longer defers
// (ddgl's to its periodical) is checked after each statement, as a new database has it:
//   PostgreSQL  alter table ... alter constraint ... not deferrable;
//   SQLite      the table made anew with its references, as above.
void checkReferencesAtEachStatement(Database& db);

}  // namespace folium::db
