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
// and group: sqliteAccessProblem); otherwise Database::open(cs, error). The library's
// staff login refused at connection by a library a login that may do more owns is
// told that (libraryOwnerRefusal, read in the server's database `postgres`) in
// place of its being no login of the library.
std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error = nullptr);

}  // namespace folium::db
