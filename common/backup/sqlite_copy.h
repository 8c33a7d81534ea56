#pragma once
// Whole-database copies of SQLite databases that other connections may be using.

#include <QString>

namespace folium::db { class Database; }

namespace folium::backup {

// What kept a copy from being made, as SQLite's result code tells it.
enum class CopyFailure {
    Other,     // anything else: *error says what
    DiskFull,  // the disk of the file written has no room left (SQLITE_FULL)
    Busy,      // other connections' transactions held the database too long (SQLITE_BUSY, SQLITE_LOCKED)
};

// Writes a consistent copy of `source` into `target` (a new or empty file):
// one read transaction, so writers on other connections neither disturb it nor
// are stopped by it.
bool copySqliteInto(db::Database& source, const QString& target, QString* error, CopyFailure* why = nullptr);

// Replaces the whole content of `target` by that of `source` with SQLite's
// online backup, in one write transaction: other connections see either the
// old or the new database. Waits a while for readers and writers of `target`
// to finish, then gives up with *error, leaving `target` as it was.
bool replaceSqliteContent(db::Database& target, db::Database& source, QString* error, CopyFailure* why = nullptr);

}  // namespace folium::backup
