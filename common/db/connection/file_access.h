#pragma once
// Why this user cannot use a SQLite database file.
//
// SQLite says only "unable to open database file". Several staff sharing the
// machine's embedded database need to know which file or folder shuts them out
// and which group may use it. The file must be readable and writable, and its
// folder writable too: SQLite keeps its journal files beside the database.

#include <QString>

namespace folium::db {

// An empty text when this user may read and write `path` (or create it) and
// write its folder; otherwise what stops him, naming the file or folder, its
// owner and group, and what the administrator does about it; on a file system
// mounted read-only, that (no group can help there).
QString sqliteAccessProblem(const QString& path);

}  // namespace folium::db
