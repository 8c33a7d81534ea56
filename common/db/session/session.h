#pragma once
// A connection's session with its library: the one place that talks to the server
// or the file about the session itself, beside the statements (database.h), which
// run on it.
//
//   Session session(cs, kind, Session::Work::Program);
//   if (!session.prepare(readOnly, kDeskLine)) ...             // the driver and its settings
//   if (!session.open(statements, Opening::First))             // opened, set up, its library checked
//       show(session.failure().text());                        // its cause and code, worded once
//   if (session.endedByServer()) ...                          // known before anything is sent
//
// It opens a session for the program's library and checks which library it
// reached (library_identity.h): a connection of the program's work is held, at
// its first opening and at every one anew, to the library the program first
// opened under that server's name, while any connection so held is open; a
// connection of a restore's own work to its own first opening alone, for it
// reaches the library's name between the restore's rename and the program's
// opening anew by design. Where another library is reached the session is closed
// for good and every later statement refused with libraryReplacedMessage()
// (connection_failure.h): nothing is read from it or written to it. On SQLite the
// library is its file: the file at the name is looked at before SQLite opens it
// (and the file SQLite opened compared with it before a statement runs), and a
// file put in its place later is found before the next statement
// (sameFileAsOpened). Nor is a file opened beside a write-ahead log written for
// another file, or one a process uses while it was written for another
// (log_beside.h: a program still holding the file it replaced, or killed while it
// did), which SQLite would take for the file's own and write into it. A
// connection whose file another has replaced at the name writes its log into its
// own file, through itself, before it lets go of it (SQLite does not at the close
// of a file renamed away), so that nothing of it stays at the name.
//
// It knows when the server ended the session (endedByServer: the server's word
// that it ends it, parsed as soon as it came, its code kept), and hands back a
// failure to open or to open anew as its cause and code, worded once
// (SessionFailure, session_failure.h).
// Whether a lost session is opened anew, and what became of the statement under
// way, is the statements' to decide (Database).

#include "common/db/connection/connection_string.h"
#include "common/db/connection/file_identity.h"
#include "common/db/connection/line_settings.h"
#include "common/db/dialect.h"
#include "common/db/library_identity.h"
#include "common/db/result_table.h"
#include "common/db/session/session_failure.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace folium::db {

class LibraryUse;  // library_use.h
struct ServerWords;  // session.cpp

class Session {
public:
    // Whose work the connection does.
    enum class Work {
        Program,  // the program's own (its session, a window's, a list's readers, a set-up's)
        Restore,  // a restore's own: held to its own first opening only
    };

    // What opening a session asks of the statements that run on it: the session's
    // settings set (run first; PostgreSQL: giving the columns of
    // libraryIdentityQuery(), asked with them), and the reads of the server's
    // identifier. A failure throws DbError.
    struct Statements {
        std::function<QVariantList()> configure;
        std::function<QVariant(const QString&)> scalar;
    };

    using Opening = SessionFailure::Opening;

    Session(const ConnectionString& cs, Kind kind, Work work);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The driver's connection with the settings every session of the connection
    // starts with (`line`: how soon it finds a silent line; `readOnly`: a SQLite
    // file opened read-only, a PostgreSQL session whose start no login's setting
    // cuts short). False and failure() when the driver is missing.
    bool prepare(bool readOnly, const SilentLine& line);

    // Opens the session (the first and every one anew): the driver's connection,
    // the library file's lock, the statements' settings, the library's identity
    // read and compared. False and failure() when it fails: a failure to open
    // `opening` Anew tells a server away now as such (the program opens it again
    // by itself, reopenFailure(), connection_failure.h).
    bool open(const Statements& statements, Opening opening);
    // Why the last prepare() or open() failed; the refusal of another library
    // once one was reached, for good. Nothing failed before.
    const SessionFailure& failure() const { return m_failure; }
    // Closes the driver's connection (the statements have let go of theirs).
    void close();
    // Cuts the line to the server on this side, so that nothing sent afterwards (the
    // statements' letting go, the farewell) waits for an answer: the line is known
    // lost, and a word on it would wait until its silence was found again.
    void cutLine();
    bool isOpen() const { return m_db.isOpen(); }

    // Whether the server has ended the session (or the connection is closed): reads
    // and parses what the server sent meanwhile, without waiting and without a
    // round trip; its word that it ends the session is enough, before the
    // connection's end arrives. Never on SQLite.
    bool endedByServer();
    // The code of the server's word that it ended the session, where it came
    // between statements; empty until then.
    QString endedCode() const { return m_endedCode; }

    // PostgreSQL, between statements: the session's default for the transactions
    // it starts (default_transaction_read_only) as the server last told it, without
    // a round trip. The server tells it (from version 14 on) at the end of every
    // statement that changed it, a routine's set_config() among them. The last
    // statement's end that the driver left unread is read here where it has come
    // (the driver would drop it before its next statement). Unknown where the
    // server does not tell, or the last statement's end has not come yet.
    enum class ReadOnlyDefault { On, Off, Unknown };
    ReadOnlyDefault readOnlyDefault() const;

    // Closes the session for good: another library bears the library's name.
    void refuseAnotherLibrary();
    // Whether every statement is refused, the library replaced, and what they are told.
    bool refused() const { return m_failure.cause() == SessionFailure::Cause::AnotherLibrary; }
    const QString& refusal() const { return m_failure.text(); }
    // SQLite, before a statement: the file under the library's name is still the
    // one opened (a name this process may not look at now says nothing of it).
    bool sameFileAsOpened() const;
    // After the program's own restore of the library the library reached next is
    // taken as the connection's own, and as the program's.
    void takeRestoredLibrary();
    // The library the session is in, as read when it opened; empty before.
    LibraryIdentity libraryIdentity() const { return m_identity.value_or(LibraryIdentity{}); }

    QSqlDatabase& sql() { return m_db; }
    const QString& name() const { return m_name; }

private:
    // PostgreSQL: the library the session reached, asked of the server.
    // `asked`: what configure gave.
    LibraryIdentity readIdentity(const QVariantList& asked, const Statements& statements);
    // SQLite: the driver's opening, noting the file it took (none where it took up
    // a descriptor it had on the file already).
    bool openDriver(std::optional<FileIdentity>* opened);
    // SQLite, before the driver opens the file: the file at the name (m_file), where
    // there is one, may be used (mayUseTheFile). Nothing of it is read or written
    // before: SQLite would take the log at the name for the file's own at the first
    // statement (a pragma of the session's too) and write it into the file when the
    // connection closes.
    bool mayOpenTheFile();
    // Whether the file m_file is the library this connection is to reach (which the
    // first time it holds) and the log beside it is its own (recorded as its own
    // where it holds nothing of another file); refused (failure()) where it is not.
    bool mayUseTheFile();
    // SQLite, before the connection closes: where the file at the name is no longer
    // the one opened, the log's changes written into the file opened and the log
    // emptied.
    void writeLogIntoOwnFile();
    // SQLite, the driver's opening done (it read the file's first bytes, nothing
    // more): the file it took is the one looked at before, or the one it made may
    // be used.
    bool tookTheFileLookedAt(const std::optional<FileIdentity>& opened);
    // Whether `identity`, just read, is the library this connection is to reach
    // (and, the first time, holds it).
    bool reachedItsLibrary(const LibraryIdentity& identity);

    ConnectionString m_cs;
    Kind m_kind;
    Work m_work;
    QString m_name;
    // SQLite: this program's lock on the library file (library_use.h), let go after
    // the connection has closed.
    std::shared_ptr<LibraryUse> m_use;
    QSqlDatabase m_db;
    // PostgreSQL: the code of the server's word that it ended the session, where
    // it came between statements (empty until then), and what receives it.
    QString m_endedCode;
    std::shared_ptr<ServerWords> m_serverWords;
    // The library's identity as first read (see takeRestoredLibrary).
    std::optional<LibraryIdentity> m_identity;
    bool m_heldToProgram = false;  // holds the program's library (library_identity.h)
    // Why the last opening failed; once another library was reached, the refusal
    // every statement meets.
    SessionFailure m_failure;
    // SQLite: the library file's name and its identity as opened.
    QByteArray m_fileName;
    std::optional<FileIdentity> m_file;
};

}  // namespace folium::db
