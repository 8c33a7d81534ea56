#pragma once
// Opening a connection to a database that must already be there: a SQLite file
// that does not exist is refused instead of being created empty (a mistaken
// path would otherwise leave an empty database file behind).

#include "common/db/database.h"

#include <QString>
#include <memory>

namespace folium::db {

// nullptr and *error ("数据库文件不存在：<file>") when `cs` names a SQLite file that
// is not there (or, when a folder this user may not enter hides it, which folder
// and group: sqliteAccessProblem); otherwise Database::open(cs, error).
std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error = nullptr);
// The same, with why the session was not opened as the session tells it (its
// cause and code) in *failure; a file not there leaves *failure empty.
std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error, SessionFailure* failure);

}  // namespace folium::db
