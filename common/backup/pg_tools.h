#pragma once
// Running PostgreSQL's own dump and restore programs.
//
// The program is chosen to match the server: /usr/lib/postgresql/<major>/bin of
// the server's major version, else the newest installed one that is not older
// (a dump program cannot read a newer server), else the one on PATH. It is
// started directly with its arguments as a list (no shell), never prompts, and
// gets the password only through a password file readable by its owner alone,
// named in its environment; the password never appears on its command line.
// It ends with the thread that started it: a program killed, or its backup or
// restore thread gone, leaves no pg_dump, pg_restore or psql behind at work on
// the server (the system ends the tool when its parent goes, PR_SET_PDEATHSIG).
//
// How a run ended is told as the tools tell it, never read from their words: the
// exit status; for the restore's loading whether psql had connected (a line it
// writes once connected) and, for a statement the server refused, the server's
// SQLSTATE as psql reports it.

#include "common/db/connection/connection_string.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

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

// How a run of a tool ended.
struct ToolRun {
    enum class End { Done, NotStarted, Stopped, Failed };
    End end = End::Failed;
    QString notStarted;  // NotStarted: why, in Chinese
    int exitCode = -1;   // Failed: its exit status; -1 when a signal ended it
    QString said;        // Failed: its error output, as it said it
    QByteArray output;   // its standard output
    bool sinkFailed = false;  // runPgToolInto: ended because its output could not be written
};

// Runs `program` with `args` (pgConnectionArgs among them); `password` reaches it
// through a private password file. Asked to stop (stopRequested) it ends the
// program at once.
ToolRun runPgTool(const QString& program, const QStringList& args, const QString& password);

// The same, its standard output handed to `sink` a piece at a time as the program
// writes it (not kept in `output`). A sink that returns false (it could not write
// the piece) ends the program at once: Failed with exitCode -1 and sinkFailed.
ToolRun runPgToolInto(const QString& program, const QStringList& args, const QString& password,
                      const std::function<bool(const QByteArray&)>& sink);

// The restore's loading: `reader` (pg_restore with `readerArgs`, writing the
// archive as statements to its output, without a connection) into psql beside it,
// connected by `connection` (pgConnectionArgs) and loading them in one transaction
// that stops at the first error.
struct LoadRun {
    ToolRun reader;
    ToolRun loader;          // psql's run; NotStarted with why when there is no psql beside pg_restore
    bool connected = false;  // psql had connected before it ended
    QString sqlState;        // the SQLSTATE of the statement the server refused (psql's exit status 3)
};
LoadRun loadArchive(const QString& reader, const QStringList& readerArgs, const QStringList& connection,
                    const QString& password);

// The SQLSTATE of the statement the server refused, from what psql said of the
// loading (VERBOSITY=verbose: "psql:<stdin>:31: ERROR:  42501: permission denied …"):
// the code of its ERROR line, never that of a WARNING or NOTICE before it
// ("WARNING:  01000: …"); where the server words its severities in another
// language, the code psql printed last (it stops at the first error). Empty when
// it printed none.
QString refusedStatementState(const QString& said);

// psql's exit status when its connection to the server failed or was lost, and when
// a statement of the loading failed.
inline constexpr int kPsqlConnectionFailed = 2;
inline constexpr int kPsqlStatementFailed = 3;

// What failed when `program` ended as `run` did, in our words ("pg_dump没有完成（退出码1）。",
// "pg_dump意外终止。"), then its own lines after their label (platform::programFailure).
QString toolFailure(const QString& program, const ToolRun& run);

// Whether the backup or restore running on this thread was asked to stop: its
// thread's interruption was requested (QThread::requestInterruption).
bool stopRequested();
// What a backup or restore that was stopped says.
QString stoppedRun();

}  // namespace folium::backup
