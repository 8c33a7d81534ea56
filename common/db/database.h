#pragma once
// One open database connection (SQLite file or PostgreSQL server) and the ways to
// run statements on it.
//
//   QString error;
//   auto db = Database::open(cs, &error);           // nullptr + error when it fails
//   db->execute("update scxx set zt=? where tmh=?", {status, barcode});
//   ResultTable t = db->select("select top 5 * from sm where sm like ?", {pattern});
//   Transaction tx(*db); ...; tx.commit();           // rolled back unless committed
//
// Beside it: savepoint.h (a step that may fail inside a transaction), named_lock.h
// (allocating numbers, check-then-act), lock_wait.h (the lock-wait message),
// text_search.h (title and author look-ups), upgrade.h (older schema versions).
//
// Rows that a program reads "in the order the database returns" are read with
// "order by id": neither database promises an order without it.
//
// Every statement goes through dialect().translate() first (SQL Server shapes become
// ours; our own SQL passes unchanged) and takes its values only as bound parameters:
// positional "?" with a QVariantList, or ":name" with a QVariantMap. QDate and
// QDateTime are bound as ISO text, bool as 0/1, Money as its cents (see dates.h);
// getdate() takes platform::clock(). A statement given fewer or more values than it
// takes, or two statements in one call, are refused. Failures throw DbError with the
// driver's message.
//
// execute(), scalar() and select() prepare a statement with values once per
// connection and run it again from then on (exec(), whose rows the caller reads at its
// own pace, prepares its own); rows are read with the typed getters of db/row.h
// (ResultTable::row()).

#include "common/db/connection/connection_string.h"
#include "common/db/connection/line_settings.h"
#include "common/db/db_error.h"
#include "common/db/dialect.h"
#include "common/db/library_identity.h"
#include "common/db/result_table.h"
#include "common/db/session/session.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace folium::db {

class Database {
public:
    // Opens the connection; on failure returns nullptr and *error says why, in
    // Chinese first (which server or file, which account, what failed), then the
    // server's own words after 「服务器的答复：」 (or the client library's where no
    // server answered; the text of the session's
    // failure, SessionFailure, session/session_failure.h): shown as it is, never
    // worded again, nor read for its cause (the failure's cause and code say it).
    // The connection does the program's work: it is held to the library the
    // program first opened (Session, session/session.h), and one that reaches
    // another library under its name is refused with libraryReplacedMessage().
    static std::unique_ptr<Database> open(const ConnectionString& cs, QString* error = nullptr);
    // The same, handing back why it failed: its cause and code, and its text
    // (SessionFailure, session/session_failure.h).
    static std::unique_ptr<Database> open(const ConnectionString& cs, SessionFailure* failure);
    // The same from the text of a connection string (connection_string.h).
    static std::unique_ptr<Database> open(const QString& connectionString, QString* error = nullptr);
    // A connection of a restore's own work: held to its own first opening alone
    // (it reaches the library's name between the restore's rename and the
    // program's opening anew by design).
    static std::unique_ptr<Database> openForRestore(const ConnectionString& cs, QString* error = nullptr);
    // What a PostgreSQL session's search path holds once it is open
    // (connection/session_start.h).
    enum class Path {
        // The library's tables for a login that may do no more than a staff login,
        // the catalogue alone for one that may do more.
        Library,
        // The catalogue alone whatever the login (a public terminal's): its statements
        // name the library's tables, views and routines by schema ("public.sm"), and
        // no operator or routine of the library's owner stands in for the system's.
        Catalogue,
    };

    // A connection that only reads: a SQLite file opened read-only (nothing in it
    // changes, not even its journal mode; a missing file is not created), on
    // PostgreSQL a session whose transactions are read-only by the program's own
    // doing, whatever a routine run in it sets: each transaction it begins starts
    // read-only, and before a statement starts one of its own the session's default
    // is read-only again where something run in it had set it otherwise
    // (Session::readOnlyDefault). Writes fail with DbError.
    // `line`: how soon it finds a silent line (a public terminal's sooner than a desk's).
    static std::unique_ptr<Database> openReadOnly(const ConnectionString& cs, QString* error = nullptr,
                                                  const SilentLine& line = kDeskLine);
    static std::unique_ptr<Database> openReadOnly(const ConnectionString& cs, SessionFailure* failure,
                                                  const SilentLine& line = kDeskLine, Path path = Path::Library);
    // The same for a reader that opens a connection of its own anew at each
    // reading (a list's rows behind its window): a server that cannot be reached is
    // told as a lost connection's, which the program opens again by itself
    // (reopenFailure(), connection_failure.h).
    static std::unique_ptr<Database> openReadOnlyAnew(const ConnectionString& cs, QString* error);
    bool isReadOnly() const { return m_readOnly; }
    // PostgreSQL: the session's search path holds the system's catalogue alone:
    // its login may do more than a staff login (by the one rule of
    // connection/server_rights.h), whether or not it owns the database, or the
    // connection keeps the catalogue (Path::Catalogue). Its search path holds the
    // system's catalogue alone
    // (connection/session_start.h), so it finds none of the library's tables by
    // their plain names and runs nothing the owner made. Such a session reads the
    // library's rows only by naming them, under db::CatalogueAlone (the server
    // utility's work), or through the catalogue's safe reading of its version
    // (info_rows.h); a library such a login owns is refused by the programs.
    bool catalogueOnly() const { return m_catalogueOnly; }
    // PostgreSQL: the database's owner may do more than a staff login, as the
    // session's opening found (a library the programs refuse: libraryOwnerRefusal,
    // logins/staff_login.h, says why).
    bool libraryOwnerMayDoMore() const { return m_ownerMayDoMore; }
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QSqlDatabase& sql() { return m_session.sql(); }
    const Dialect& dialect() const { return m_dialect; }
    Kind kind() const { return m_dialect.kind(); }
    const ConnectionString& connectionString() const { return m_cs; }
    QString connectionName() const { return m_session.name(); }

    // Runs one statement and returns the query positioned before its first row.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    QSqlQuery execNamed(const QString& sql, const QVariantMap& binds);
    // How a statement is called says what it does, which decides what a connection
    // lost under it left (connection_loss.h): exec(), scalar(), select(),
    // selectNamed() and a prepared statement's runRead() read; execute(),
    // execNamed(), writeReturning() and a prepared statement's run() may write. A statement that writes and returns rows (insert
    // ... returning, a with ... whose parts write) runs with writeReturning(), or
    // inside a transaction.
    //
    // Runs one statement; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& binds = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // All rows of a select.
    ResultTable select(const QString& sql, const QVariantList& binds = {});
    ResultTable selectNamed(const QString& sql, const QVariantMap& binds);
    // All rows a writing statement returns.
    ResultTable writeReturning(const QString& sql, const QVariantList& binds = {});

    // For loops over many rows: prepare once, then bind and run each time.
    // (A statement whose translation moves its values, such as "select top ? ...", or
    // that reads the clock, is refused here: run it with exec(). Values are bound as
    // given: a date-time compared with a date column is not cut to its day here.)
    QSqlQuery prepare(const QString& sql);
    static void bind(QSqlQuery& query, const QVariantList& binds);
    // exec() of a prepared query; throws DbError. A query prepared on a session the
    // server has ended since is prepared again on the one opened anew, with the
    // values bound to it (the caller's query becomes that one); while no session
    // can be opened it is refused as not sent.
    void run(QSqlQuery& query);
    // The same for a prepared statement that only reads.
    void runRead(QSqlQuery& query);

    bool tableExists(const QString& name);  // case-insensitive

    // Closing the connection for a while and opening it again with the same
    // settings (a restore needs the database to itself; afterwards the program goes
    // on with this object). disconnect() rolls back an open transaction and drops
    // the prepared statements; statements run meanwhile fail with DbError.
    // reconnect() returns false and *error (worded as open()'s) when the database
    // cannot be reached.
    void disconnect();
    // The same without a word to the server, for a session whose line another
    // connection on it (a tool's) found lost: nothing waits for an answer that cannot
    // come. Its transaction ends with the session, on the server's side.
    void leaveToServer();
    bool reconnect(QString* error);
    // The same; why it failed is openingFailure().
    bool reconnect();
    // Why the last opening of the session failed (reconnect(), an opening anew
    // before a statement); the refusal of another library once one was reached.
    const SessionFailure& openingFailure() const { return m_session.failure(); }
    // Every opening, the first and every one anew (reconnect(), a lost session
    // opened again), must reach the connection's library (Session,
    // session/session.h): on PostgreSQL the same server and the same database there
    // (LibraryIdentity, library_identity.h: a restored library is a database made
    // anew), on SQLite the same file (its device and inode, looked at before SQLite
    // opens it; a file renamed into its place later is another, found at the next
    // statement). Where it is another the
    // session is closed and every later statement refused with
    // libraryReplacedMessage() (connection_failure.h): nothing is read from it or
    // written to it. A restart of the same server with the same library goes
    // unnoticed. On PostgreSQL another library's content put into the same
    // database by hand while the session is open is found by the library's own
    // mark, which every statement after the opening checks within its own request
    // (a read, a commit; a write outside a transaction runs in one of its own): the
    // statement is refused the same way, nothing read or written.
    // After this program's own restore of the library (disconnect(), the restore,
    // reconnect()) the library it reaches next is taken as its own, and as the
    // program's.
    void takeRestoredLibrary();
    // The library this connection is in (library_identity.h), as read when it
    // opened; empty before.
    LibraryIdentity libraryIdentity() const { return m_session.libraryIdentity(); }
    // Whether the connection refuses every statement, its library replaced.
    bool refusesReplacedLibrary() const { return m_session.refused(); }
    bool isConnected() const { return m_session.isOpen(); }

    // A PostgreSQL connection the server ended (a restart or a crash of the server,
    // an administrator's ending of the session, a silent line the line's check
    // found dead) is opened anew at its next statement outside a transaction, with
    // all that opening sets (the session's settings, the lock wait, the line's
    // check, the program's tag), and the statement runs on it. While the server
    // cannot be reached the statement fails with ConnectionLoss::Unreachable and
    // the next one tries again. A statement that was under way when the connection
    // was lost is never run again by itself: inside a transaction the transaction
    // is cut (TransactionCut: the server undid it; its later statements fail at
    // once, rollback() ends it without the server); a commit or a write sent
    // without an answer is OutcomeUnknown. A connection closed by disconnect()
    // stays closed until reconnect(). Readers that keep the driver's handles of
    // their connection (the list readers, the public search) open it anew
    // themselves and turn this off.
    void setReopensWhenLost(bool reopens) { m_reopens = reopens; }
    // Whether the server has ended the session (or the connection is closed): reads
    // and parses what the server sent meanwhile, without waiting and without a
    // round trip; its word that it ends the session is enough, before the
    // connection's end arrives. Never on SQLite.
    bool endedByServer() { return m_session.endedByServer(); }

    // Transactions nest: the outermost begins a transaction, inner ones a savepoint.
    //
    // A commit that fails (a deferred reference naming nothing, schema/table.h) throws
    // with the transaction rolled back: no level is open afterwards.
    //
    // A statement that fails inside a transaction spoils the transaction (or the
    // savepoint it runs in) on both databases, as PostgreSQL does: every later
    // statement is refused with transactionSpoiledMessage() and commit() throws,
    // until rollback() undoes the spoiled level. A statement that may fail while
    // the transaction should go on runs under tryInSavepoint() (savepoint.h).
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    bool transactionSpoiled() const { return m_spoiled; }
    static QString transactionSpoiledMessage();

    // How long a statement waits for a lock another connection holds, in
    // milliseconds (starts as the connection string's lockwait).
    int lockWait() const { return m_lockWaitMs; }
    void setLockWait(int milliseconds);

    // The name of the database the library is known by on its server: the
    // connection's own database, but for a restore's working copy, which is
    // upgraded under a name of its own before it takes the library's name (what is
    // named for the library, its terminals' role and logins, is named for that one).
    QString libraryName();
    void setLibraryName(const QString& name) { m_libraryName = name; }

private:
    Database(const ConnectionString& cs, Kind kind, Session::Work work);
    using Opening = SessionFailure::Opening;
    static std::unique_ptr<Database> openConnection(const ConnectionString& cs, bool readOnly, const SilentLine& line,
                                                    SessionFailure* failure, Opening opening = Opening::First,
                                                    Session::Work work = Session::Work::Program,
                                                    Path path = Path::Library);
    // The one opening of a session (the first and every one anew, Session::open),
    // with configure() run on it. False when it fails: the session keeps why
    // (Session::failure()), worded once for the callers.
    bool openSession(Opening opening);
    // A lost or closed session opened anew (true when it is open and sound).
    bool reopen(Opening opening);
    // What the session held of the statements dropped: another library bears the
    // library's name, and the session refuses every statement from now on.
    void refuseAnotherLibrary();
    // SQLite, before a statement: the file under the library's name is still the
    // one opened.
    void checkSameFile();
    // PostgreSQL: whether the session's statements check the library's own mark
    // (library_identity.h), each in its own request: after its opening, where the
    // library has a mark. Then a read (a select, and a "with" where `withReads`)
    // is sent with the mark's guard (markGuarded), as is execute()'s plain insert,
    // update or delete outside a transaction (its count then given back as a row);
    // a transaction's commit carries it (commitOnServer); and any other write sent
    // outside a transaction (one returning rows, a truncate, a "with" where
    // `withWrites`, one prepared or with named values) runs in a transaction of its
    // own (writesAlone), so that nothing is read from or written into another
    // library's content put into the database by hand.
    bool guardsMark() const;
    QString markGuarded(const QString& text, bool withReads) const;
    bool writesAlone(const QString& text, bool withWrites) const;
    // The commit of the outermost transaction on the server.
    void commitOnServer();
    // The session's settings; PostgreSQL: the library's identity's columns, asked
    // in the opening's one statement (library_identity.h).
    QVariantList configure();
    QSqlQuery prepareTranslated(const QString& text);
    QSqlQuery cachedQuery(const QString& text);
    void syncSchema();
    // exec(), reusing this connection's prepared statement when `reuse` (the caller
    // reads the rows at once and finishes the query).
    QSqlQuery runStatement(const QString& sql, const QVariantList& binds, bool reuse);
    void setSessionTimeZone();
    [[noreturn]] void fail(const QSqlQuery& query, const QString& statement);
    [[noreturn]] void fail(const QSqlError& error, const QString& statement);
    void checkUsable(const QString& statement) const;
    // Drops what the session held (its transaction's levels, prepared statements)
    // and closes the connection.
    void closeSession();
    // Before a statement: a lost connection opened anew (see setReopensWhenLost),
    // a read-only session's transactions read-only again (keepReadOnly).
    void reopenIfLost();
    // PostgreSQL, a read-only session outside a transaction, before a statement
    // that starts its own: the session's default made read-only again where the
    // server tells it is not (a routine the last statement called set it) or does
    // not tell it.
    void keepReadOnly();
    ConnectionLoss lossOf() const;
    void runPrepared(QSqlQuery& query);
    // How the statement under way was called: what a connection lost under it left.
    enum class Call { Read, Write };
    ResultTable allRows(const QString& sql, const QVariantList& binds, Call call);
    void runOnThisSession(QSqlQuery& query);
    // `whole`: the rows read whole at once (for a commit right after).
    QSqlQuery runNamed(const QString& sql, const QVariantMap& binds, bool whole = false);
    // After a refused commit: the transaction rolled back, none open any more.
    void endFailedCommit();

    ConnectionString m_cs;
    Dialect m_dialect;
    // The session the statements run on; it outlives them.
    Session m_session;
    QString m_libraryName;
    int m_depth = 0;
    bool m_spoiled = false;
    bool m_readOnly = false;
    bool m_keepingReadOnly = false;  // keepReadOnly()'s own statement runs
    Path m_path = Path::Library;
    bool m_catalogueOnly = false;
    bool m_ownerMayDoMore = false;
    bool m_reopens = true;
    bool m_lost = false;          // the server ended the session under a statement
    bool m_closedByCaller = false;  // disconnect(): no reopening until reconnect()
    bool m_opening = false;       // configure() of a new session runs
    bool m_committing = false;    // a commit is sent and not yet answered
    Call m_call = Call::Read;     // how the statement under way was called
    // The prepared queries of prepare() made on the present session.
    QSet<const QSqlResult*> m_preparedHere;
    // Callers' queries prepared on an ended session and replaced (run()), let go
    // when this session closes.
    QList<QSqlQuery> m_stalePrepared;
    int m_lockWaitMs = ConnectionString::kDefaultLockWait * 1000;
    // Statements prepared on this connection, by their translated text.
    static constexpr int kStatementCacheSize = 256;
    QHash<QString, QSqlQuery> m_statements;
    int m_schemaVersion = -1;  // SQLite: the schema the kept statements were prepared under
    // PostgreSQL: queries that failed inside a transaction, freed after its rollback.
    QList<QSqlQuery> m_heldUntilRollback;
};

// Scope guard: begins on construction, rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Database& m_db;
    bool m_open = true;
};

}  // namespace folium::db
