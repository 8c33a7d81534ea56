#pragma once
// The connection settings as the programs use them (the launcher, the settings tool,
// the server utility and the public search): the stored server, login and password,
// and the connection string made of them. The file names one connection, read by
// every program one way (storedConnection) and written so that its lines agree
// (connectionValues, or the settings tool's own values).
//
// `server` names either a SQLite database file (a path: it holds a "/" or ends
// in ".db", ".sqlite" or ".sqlite3") or a PostgreSQL server as host[:port]
// ("[v6-address]:port" for an IPv6 address), whose database is "folium".

#include "common/db/connection/connection_string.h"
#include "common/settings/store.h"

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace folium::db { class Database; }

namespace folium::settings {

struct ServerLogin {
    QString server;
    QString user;
    QString pass;
};

// Whether `server` names a SQLite file rather than a PostgreSQL host.
bool namesSqliteFile(const QString& server);

// The connection string for the values as given (the caller trims them).
db::ConnectionString connectionFor(const ServerLogin& login);

// The other way: the server, login and password a connection string names, as
// the settings store them (the port only where it is not PostgreSQL's own).
ServerLogin serverLoginOf(const db::ConnectionString& cs);

// The connection the settings file names, as every program reads it: where a
// server is stored (Settings::namesServer), the `server`, `user` and `pass` values
// by the readers' rule, in the database `ConStr` names when it names a PostgreSQL
// one (those values cannot name a database); otherwise `ConStr` itself when it is a
// connection string (the server utility's older files hold nothing else). The
// connection options (applyConnectionOptions) are not applied.
db::ConnectionString storedConnection(const Settings& stored);

// The values that store `cs` as the file's connection, in the order they are
// written: ConStr, then server, user and pass naming the same connection, so
// that no login or password stored before is left in either.
QList<QPair<QString, QString>> connectionValues(const db::ConnectionString& cs);

// The connection options the settings file may hold besides server, login and
// password (written there by hand; the settings tool keeps them): sslmode
// (PostgreSQL's values, disable ... verify-full) and lockwait (seconds a statement
// waits for another workstation's lock). Puts the valid ones into *cs and returns
// the reason for the first that is not valid, or an empty text.
QString applyConnectionOptions(const settings::Settings& stored, db::ConnectionString* cs);

// Opens the launcher's database: a SQLite file must exist (it is not created
// here), and the database must be one of ours in a version this program knows.
// On failure returns nullptr and the reason in *error: for a connection the
// server refused, what failed and then the server's own lines
// (db::connectionFailure); the library's staff login refused at connection by a
// library a login that may do more owns is told that, with its cure
// (db::libraryOwnerRefusal, read in the server's database `postgres`), in place
// of its being no login of the library.
std::unique_ptr<db::Database> openLauncherDatabase(const db::ConnectionString& cs, QString* error);

}  // namespace folium::settings
