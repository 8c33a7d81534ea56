#pragma once
// Creating and recognising a database of ours.
//
// Besides the tables of allTables() every database of ours holds the table
// folium_info (name, value) with the rows
//   marker          "folium"            this database belongs to the suite
//   schema_version  kSchemaVersion      the version of the tables' layout
//   library_name    the library's name  given when the database was created
//   maintenance_code the maintenance access code's hash (maintenance_code_row.h)
// A program refuses a database without the marker (not ours) or with a newer version;
// an older one it upgrades (checkAndUpgradeSchema, upgrade.h).

#include "common/db/database.h"
#include "common/db/info_rows.h"

namespace folium::db {

// The version a new database is created at and every older one is upgraded to: the
// version of the last step of upgrade_steps.cpp (raise both together).
inline constexpr int kSchemaVersion = 37;

enum class SchemaState {
    Ok,        // ours, this version
    Empty,     // no tables at all: a new database, ready for createDatabase()
    NotOurs,   // tables, but no folium_info marker
    Newer,     // ours, written by a newer program
    Older,     // ours, an older version: upgradeSchema() brings it up to date
};

// Creates every table of allTables(), the trigram indexes (text_search.h) and
// folium_info (marker and version rows) in one transaction. Throws DbError; nothing is left behind on failure.
void createSchema(Database& db);
// createSchema, then the seed rows (seed/seed.h) and the library name, in one transaction.
void createDatabase(Database& db, const QString& libraryName);

// PostgreSQL: gives the library its own mark (library_identity.h) where it has
// none, a random value of the system's random source kept as the comment on
// folium_info; nothing on SQLite. Throws DbError.
void markLibrary(Database& db);

SchemaState checkSchema(Database& db, int programVersion = kSchemaVersion);
struct TableDef;
// The description of folium_info (kept apart from allTables()).
const TableDef& infoTable();
QString schemaStateMessage(SchemaState state);  // a sentence for the user; empty for Ok

// PostgreSQL: why `name` may not name a library's database on a server, in Chinese
// (the name shown in it); empty when it may. The one rule for the names a library may
// have, which the server utility's creation and a restore both hold to: a name the
// server takes as it stands in a statement without quotes, so that no tool, script or
// advice that writes it can be misled by it — lower-case Latin letters, the letters of
// other scripts (Chinese among them), digits and "_", not beginning with a digit; no
// "$", quote, backslash, blank or control character — of at most the server's 63 bytes
// (a longer one would be cut), not ending as a restore's working copies' names do
// ("_restoring", "_replaced", with or without "_<number>": working_copies.h) or as
// the creation's does ("_creating": library_creation.h), and not
// one of the server's own databases (postgres, template0, template1).
QString libraryDatabaseNameRefusal(const QString& name);

// PostgreSQL: creates the database cs.database (default "folium") on the server when
// it does not exist, connecting to the server's "postgres" database with cs's login.
// A name libraryDatabaseNameRefusal refuses is refused with its words. Returns false
// and *error on failure.
bool createServerDatabase(const ConnectionString& cs, QString* error = nullptr);
// PostgreSQL: what follows "create database <name>" for a library's database, asked
// of a connection to the server: UTF-8, and where the server's databases lower text
// with ICU, the C library's collation (as text_search.h's trigram indexes lower).
// Throws DbError.
QString newDatabaseOptions(Database& server);
// PostgreSQL: drops the database (tests), whatever its name (quoted as a name).
bool dropServerDatabase(const ConnectionString& cs, QString* error = nullptr);

}  // namespace folium::db
