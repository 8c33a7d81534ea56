#pragma once
// Running PostgreSQL's own dump and restore programs.
//
// The program is chosen to match the server: /usr/lib/postgresql/<major>/bin of
// the server's major version, else the newest installed one that is not older
// (a dump program cannot read a newer server), else the one on PATH. It is
// started directly with its arguments as a list (no shell), never prompts, and
// gets the password only through a password file readable by its owner alone,
// named in its environment; the password never appears on its command line.

#include "common/db/connection_string.h"

#include <QString>
#include <QStringList>

namespace folium::backup {

// The program `name` ("pg_dump", "pg_restore") for a server of major version
// `serverMajor`; empty and *error when there is none.
QString findPgTool(const QString& name, int serverMajor, QString* error);

// The connection arguments for `cs` (host, port, user, database), without the
// password; the database as a connection string ("dbname='...'"), so that any name is
// taken as a name, with the settings every connection of the programs has (the
// connect timeout and a desk's check of a silent line, db::lineSettings; the
// settings' sslmode).
QStringList pgConnectionArgs(const db::ConnectionString& cs, const QString& database);

// A line of a password file (host:port:database:user:password) matching every
// connection, with ':' and '\' of the password escaped.
QByteArray pgPassLine(const QString& password);

// Runs `program` with `args` (pgConnectionArgs among them); `password` reaches it
// through a private password file. Returns false and in *error why it could not
// start, or what failed with the program's own error output after its label
// (platform::programFailure); that output alone in *said. A server it could not
// reach, or a line that went silent under it, is said as every connection says it
// (db::unreachableServer), then the program's lines. Asked to stop (stopRequested)
// it ends the program at once and says stoppedRun().
bool runPgTool(const QString& program, const QStringList& args, const QString& password, QString* error,
               QString* said = nullptr);

// Whether the backup or restore running on this thread was asked to stop: its
// thread's interruption was requested (QThread::requestInterruption).
bool stopRequested();
// What a backup or restore that was stopped says.
QString stoppedRun();

}  // namespace folium::backup
