#pragma once
// The role of the public search terminals on PostgreSQL: folium_search may read
// every table of the database and change none. A terminal logs in with the
// terminals' login, a member of it (searchuser and searchpass in the connection
// settings). The server utility makes that login when it creates the library
// (createSearchLogin) and keeps it with the database, where the settings tool
// finds it for a terminal (storedSearchLogin).
//
// The role is made with the database (setup.cpp) and for an older one by an
// upgrade step. Roles belong to the server, not to one database: the role is
// made once and each database grants it reading. A server login that may not
// create roles leaves the database without the role; nothing else is held up.
// SQLite has no roles: the search opens the file read-only.

#include <QString>

#include <optional>

namespace folium::db {

class Database;

inline constexpr char kSearchRole[] = "folium_search";

// Creates the role when the server has none, grants it reading of the tables
// there and of those made later. Does nothing on SQLite.
void grantSearchRole(Database& db);

struct SearchLogin {
    QString name;
    QString password;
};

// The terminals' login of the database `database`: "<database>_terminal".
QString searchLoginName(const QString& database);

// PostgreSQL: makes the terminals' login of `db`'s database with a new random
// password (a login already there gets the new password), a member of
// folium_search and of nothing else, and keeps name and password in
// folium_info. The server is sent the password's verifier (scramVerifier), never
// the password. Needs a login that may create roles. Throws DbError.
SearchLogin createSearchLogin(Database& db);

// PostgreSQL: the SCRAM-SHA-256 verifier of `password` for `login`, made on this
// side by the client library, as a role statement takes it in place of the password.
// Throws DbError.
QString scramVerifier(Database& db, const QString& login, const QString& password);

// The terminals' login kept in the database; nothing when there is none.
std::optional<SearchLogin> storedSearchLogin(Database& db);

}  // namespace folium::db
