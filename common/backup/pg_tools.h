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
// restore thread gone, leaves no pg_dump or pg_restore behind at work on the
// server (the system ends the tool when its parent goes, PR_SET_PDEATHSIG).
//
// How a run ended is told as the tools tell it, never read from their words: the
// exit status.

#include "common/db/connection/connection_string.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

// A statement the server refused while the restore's loading ran (loadArchive): its
// SQLSTATE, the statement's first line as pg_restore sent it, the server's own words.
struct ServerRefusal {
    QString code;
    QString statement;
    QString words;
};

// How a run of a tool ended.
struct ToolRun {
    enum class End { Done, NotStarted, Stopped, Failed };
    End end = End::Failed;
    QString notStarted;  // NotStarted: why, in Chinese
    int exitCode = -1;   // Failed: its exit status; -1 when a signal ended it
    int signal = 0;      // Failed by a signal: its number where the system told it, else 0
    QString said;        // Failed: its error output, as it said it
    QByteArray output;   // its standard output
    bool sinkFailed = false;  // runPgToolInto: ended because its output could not be written
    QList<ServerRefusal> refused;  // loadArchive: what the server refused, in order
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

// The restore's loading: `reader` (pg_restore) loads `archive` into the database
// `connection` names (pgConnectionArgs) over a connection of its own, in one
// transaction that stops at the first error, with the restore's `options` (what it
// leaves out, the role it acts as). Each of the archive's statements reaches the
// server as a statement: no client reads any text of the archive as a command of
// its own, whatever the archive holds and whatever the tools' version. Asked to stop
// (stopRequested) it ends at once. What the server refused comes back as the server
// coded it (ToolRun::refused), told by the library libfolium_pq_codes.so beside the
// programs (pq_codes.cpp), which pg_restore loads first; without it nothing is told.
ToolRun loadArchive(const QString& reader, const QString& archive, const QStringList& options,
                    const QStringList& connection, const QString& password);

// The extensions `archive` makes, from its table of contents as `reader`
// (pg_restore) lists it; nullopt where it could not be listed.
std::optional<QStringList> archiveExtensions(const QString& reader, const QString& archive);

// What failed when `program` ended as `run` did, in our words ("pg_dump没有完成（退出码1）。",
// "pg_dump意外终止。"), then its own lines after their label (platform::programFailure).
QString toolFailure(const QString& program, const ToolRun& run);

// Whether the backup or restore running on this thread was asked to stop: its
// thread's interruption was requested (QThread::requestInterruption).
bool stopRequested();
// What a backup or restore that was stopped says.
QString stoppedRun();

}  // namespace folium::backup
