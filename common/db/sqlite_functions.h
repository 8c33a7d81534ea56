#pragma once
// What an SQLite connection of ours is given on opening, so that it answers as the
// server does:
//   collate pinyin   Chinese names and titles in pinyin order (the zh collation of ICU,
//                    as PostgreSQL's "zh-x-icu"); equal-ranked texts by code point
//   like             letters of every script compared without case (as ilike), no
//                    escape character unless the statement names one (like ... escape)
//   upper, lower     Unicode case mapping, not ASCII only
//   cast_integer     cast(x as int) of the translation (dialect.h): fraction cut off,
//                    no number or out of range refused
//   nonzero          the divisor of a translated division: zero refused

#include <QSqlDatabase>

namespace folium::db {

// Throws DbError when the connection is no SQLite connection.
void registerSqliteFunctions(QSqlDatabase& db);

// The file's schema version: it changes whenever any connection changes a table.
// Throws DbError.
int sqliteSchemaVersion(QSqlDatabase& db);
// Reads the tables' descriptions again after another connection changed them: a
// statement prepared on the old ones would come back with other columns than the
// driver set up for, which it does not survive. Throws DbError.
void sqliteReloadSchema(QSqlDatabase& db);
// No transaction is open on the connection (SQLite keeps one open after a commit it
// refused). Throws DbError.
bool sqliteInAutocommit(QSqlDatabase& db);

}  // namespace folium::db
