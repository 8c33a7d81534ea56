#include "common/db/session/session.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/connection/connection_refusal.h"
#include "common/db/connection/driver_handle.h"
#include "common/db/connection/file_access.h"
#include "common/db/connection/held_folder.h"
#include "common/db/connection/log_beside.h"
#include "common/db/connection/program_tag.h"
#include "common/db/connection/session_start.h"
#include "common/db/db_error.h"
#include "common/db/driver_words.h"
#include "common/db/library_use.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFile>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <mutex>
#include <poll.h>
#include <sys/socket.h>

namespace folium::db {

// What the server sent of its own between statements: its word that it ends the
// session (FATAL, with its code) is kept, as soon as endedByServer() parses it, for
// the statement that then fails without a code of its own; every other notice goes
// to the client library's own receiver, as before.
struct ServerWords {
    PQnoticeReceiver previous = nullptr;
    QString* endedCode = nullptr;
};

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("folium-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

void receiveServerWords(void* arg, const PGresult* result) {
    auto* words = static_cast<ServerWords*>(arg);
    const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
    const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    // An immediate stop or a crash says it as a warning (57P01, 57P02) just before the
    // session's end.
    const bool ends = severity && code &&
                      (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0 ||
                       qstrcmp(code, "57P01") == 0 || qstrcmp(code, "57P02") == 0);
    if (ends)
        *words->endedCode = QString::fromLatin1(code);
    else if (words->previous)
        words->previous(nullptr, result);  // libpq's own receiver takes what the result carries
}

// SQLite keeps a count of the memory it holds unless told not to, under one lock for
// the whole process: two connections reading at once (a list's rest and its count on
// their own threads, the window's own statements) then wait on each other at every
// value they take or free. Beside its count a capped list's rest took a quarter longer
// than alone, and the count twice as long. Nothing here reads that count. The library
// takes this only before its first connection opens (later it keeps counting, and
// nothing else changes).
void keepSqliteConnectionsFromWaitingOnEachOther() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

// How long a connection whose file was replaced waits for the program's other
// connections to end their reads before it writes its log into its own file.
constexpr int kOwnLogWaitMs = 200;

// The library that a SQLite file is: its device and inode; none where there is no
// file of its own (an in-memory database).
LibraryIdentity libraryOfFile(const std::optional<FileIdentity>& file) {
    return {{}, file ? QStringLiteral("%1:%2").arg(file->device).arg(file->inode) : QString(), {}};
}

}  // namespace

Session::Session(const ConnectionString& cs, Kind kind, Work work)
    : m_cs(cs), m_kind(kind), m_work(work), m_name(nextConnectionName()) {}

Session::~Session() {
    if (m_heldToProgram) letGoOfProgramsLibrary(m_cs);
    writeLogIntoOwnFile();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool Session::prepare(bool readOnly, const SilentLine& line) {
    QString driver;
    if (m_kind == Kind::SQLite) {
        keepSqliteConnectionsFromWaitingOnEachOther();
        keepNamesThroughFolders();
        driver = QStringLiteral("QSQLITE");
    } else {
        driver = QStringLiteral("QPSQL");
    }
    m_db = QSqlDatabase::addDatabase(driver, m_name);
    if (!m_db.isValid()) {
        m_failure = SessionFailure::ofProgram(QStringLiteral("没有安装Qt的数据库驱动%1，程序无法连接数据库。").arg(driver));
        return false;
    }
    m_db.setDatabaseName(m_cs.database);
    if (m_kind == Kind::SQLite) {
        m_fileName = QFile::encodeName(m_cs.database);
        // Several programs share the file: wait for a writer instead of failing at once.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_cs.lockWait * 1000);
        if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        m_db.setConnectOptions(options);
        return true;
    }
    m_db.setHostName(m_cs.host);
    m_db.setPort(m_cs.port);
    m_db.setUserName(m_cs.user);
    m_db.setPassword(m_cs.password);
    // A line that goes silent is found by the connection itself (SilentLine).
    QString options = lineSettings(line).join(QLatin1Char(';'));
    // Which run of which program the session belongs to (program_tag.h).
    options += QStringLiteral(";application_name='%1'").arg(programTag());
    if (!m_cs.sslMode.isEmpty()) options += QStringLiteral(";sslmode=") + m_cs.sslMode;  // checked by parse()
    // Every session starts on the system's catalogue alone (session_start.h), with
    // what the database's owner or the login's settings (alter database ... set,
    // alter role ... set: a terminal's login is held by anyone at the terminal) would
    // change set as the programs need it, the administrator's first of all: its
    // creation of a login is no read-only transaction whatever the owner set.
    QStringList settings = ownerSettingsAsNeeded(readOnly);
    // The server finds a staff session on a dead line as soon as the program
    // does, and ends it, releasing its locks. The search sets the server's
    // questions to a terminal itself.
    if (!readOnly) settings << serverLineSettings(line);
    options += QLatin1Char(';') + sessionStartOptions(settings);
    m_db.setConnectOptions(options);
    m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);  // numeric (a sum of cents) as exact text
    return true;
}

bool Session::open(const Statements& statements, Opening opening) {
    if (refused()) return false;
    // SQLite's own reason for a file this user may not use says nothing of
    // permissions: which file or folder and which group instead.
    const auto noAccess = [&] {
        const QString access = m_kind == Kind::SQLite ? sqliteAccessProblem(m_cs.database) : QString();
        if (!access.isEmpty()) m_failure = SessionFailure::ofProgram(access);
        return !access.isEmpty();
    };
    if (m_kind == Kind::SQLite && !mayOpenTheFile()) return false;
    QElapsedTimer took;
    took.start();
    std::optional<FileIdentity> opened;
    if (!openDriver(&opened)) {
        // The server's code of a refusal, which the driver does not keep, asked of
        // the server or read from the connection's course.
        const QString words = driverErrorText(m_db.lastError());
        if (!noAccess()) m_failure = SessionFailure::ofConnection(m_cs, opening, refusalCode(m_cs, took.elapsed()), words);
        return false;
    }
    if (m_kind == Kind::SQLite && !tookTheFileLookedAt(opened)) return false;
    m_endedCode.clear();
    if (PGconn* conn = libpqConnection(m_db)) {
        if (!m_serverWords) m_serverWords = std::make_shared<ServerWords>();
        m_serverWords->endedCode = &m_endedCode;
        m_serverWords->previous = PQsetNoticeReceiver(conn, &receiveServerWords, m_serverWords.get());
    }
    if (m_kind == Kind::SQLite && !m_use) {
        // The program holds the library while it has it open; not while it is restored.
        QString refused;
        m_use = useLibraryFile(m_cs.database, &refused);
        if (!refused.isEmpty()) {
            m_db.close();
            m_failure = SessionFailure::ofProgram(refused);
            return false;
        }
        // The record of the log's file, which a program that let go of the file
        // since it was looked at may have taken away.
        if (m_use && m_file) keepLogRecord(*m_use, m_fileName, *m_file);
    }
    try {
        const QVariantList asked = statements.configure();
        if (m_kind == Kind::PostgreSQL && !reachedItsLibrary(readIdentity(asked, statements))) {
            // Another library now bears the name (a restore, another server at the
            // address, another file in the file's place): nothing goes to it.
            refuseAnotherLibrary();
            return false;
        }
    } catch (const DbError& e) {
        m_db.close();
        if (!noAccess()) m_failure = SessionFailure::ofStatement(m_cs, opening, e);
        return false;
    }
    m_failure = SessionFailure();
    return true;
}

bool Session::openDriver(std::optional<FileIdentity>* opened) {
    const OpenedFiles noted;
    if (!m_db.open()) return false;
    if (sqlite3* connection = sqliteConnection(m_db)) *opened = noted.identityOf(sqlite3_db_filename(connection, "main"));
    return true;
}

bool Session::mayOpenTheFile() {
    m_file = fileIdentity(m_fileName);
    // None yet: SQLite makes it, and the file it made is looked at then.
    return !m_file || mayUseTheFile();
}

bool Session::mayUseTheFile() {
    if (!reachedItsLibrary(libraryOfFile(m_file))) {
        refuseAnotherLibrary();
        return false;
    }
    // A file this program holds already: its log was looked at when the program
    // first opened it, and is the file's while the file stands at the name.
    if (!m_file || thisProgramHoldsFile(*m_file)) return true;
    const LogBeside log = checkLogBeside(m_fileName, *m_file, lockHolderOfHeldFile);
    if (log.verdict == LogBeside::Verdict::Its) return true;
    const QString owner = QFile::decodeName(log.ownerPath);
    QString refusal;
    if (log.verdict == LogBeside::Verdict::AnotherFiles)
        refusal = logOfAnotherFile(m_cs, owner);
    else if (log.verdict == LogBeside::Verdict::ToolsLog)
        refusal = logOfTool(m_cs, log.holder ? placeOfProcess(log.holder) : QString());
    else if (log.holderIsProgram)
        refusal = replacedFileStillInUse(m_cs, {placeOfProcess(log.holder)});
    else
        refusal = logHeldByTool(m_cs, placeOfProcess(log.holder), owner);
    m_db.close();
    m_failure = SessionFailure::ofProgram(refusal);
    return false;
}

void Session::writeLogIntoOwnFile() {
    if (m_kind != Kind::SQLite || !m_db.isOpen() || sameFileAsOpened()) return;
    sqlite3* connection = sqliteConnection(m_db);
    if (!connection) return;
    // What a transaction under way wrote goes, as the close would take it.
    if (!sqlite3_get_autocommit(connection)) m_db.rollback();
    // Another connection of the program still reading keeps the log from being
    // emptied: it is not waited for long, for the last to close empties it.
    sqlite3_busy_timeout(connection, kOwnLogWaitMs);
    sqlite3_wal_checkpoint_v2(connection, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

bool Session::tookTheFileLookedAt(const std::optional<FileIdentity>& opened) {
    if (!m_file) {
        // The file SQLite made (or an in-memory database, no file at all).
        m_file = opened ? opened : fileIdentity(m_fileName);
        return mayUseTheFile();
    }
    // None noted: SQLite took up a descriptor it had on the file found at the name.
    if (!opened || *opened == *m_file) return true;
    // Another file put at the name since it was looked at.
    refuseAnotherLibrary();
    return false;
}

LibraryIdentity Session::readIdentity(const QVariantList& asked, const Statements& statements) {
    LibraryIdentity identity = libraryIdentityOf(asked);
    if (!mayReadServerIdentifier(asked)) return identity;
    try {
        identity.server = statements.scalar(serverIdentifierQuery()).toString();
    } catch (const DbError& e) {
        // The right taken away since it was asked: the database's oid alone.
        if (e.connectionLoss() != ConnectionLoss::None) throw;
    }
    return identity;
}

bool Session::reachedItsLibrary(const LibraryIdentity& identity) {
    if (m_work == Work::Program && !m_heldToProgram) {
        // The first opening of the program's connection, or the first after the
        // program's own restore: the program's library, held from now on.
        if (!holdToProgramsLibrary(m_cs, identity)) return false;
        m_heldToProgram = true;
        m_identity = identity;
        return true;
    }
    // A connection held to the program's library is compared with that; a
    // restore's with its own first opening.
    const bool same = m_heldToProgram ? isProgramsLibrary(m_cs, identity)
                                      : !m_identity || sameLibrary(*m_identity, identity);
    if (!same) return false;
    if (m_heldToProgram || !m_identity) {
        m_identity = identity;
    } else {
        if (m_identity->server.isEmpty()) m_identity->server = identity.server;
        if (m_identity->mark.isEmpty()) m_identity->mark = identity.mark;
    }
    return true;
}

void Session::close() {
    writeLogIntoOwnFile();
    m_db.close();
}

void Session::cutLine() {
    if (m_kind != Kind::PostgreSQL || !m_db.isOpen()) return;
    PGconn* conn = libpqConnection(m_db);
    const int socket = conn ? PQsocket(conn) : -1;
    if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

Session::ReadOnlyDefault Session::readOnlyDefault() const {
    PGconn* conn = m_kind == Kind::PostgreSQL ? libpqConnection(m_db) : nullptr;
    if (!conn) return ReadOnlyDefault::Unknown;
    // The driver may leave the last statement's end unread until its next statement
    // (the server's word on the settings comes just before it): what is already
    // here of it is read now, without waiting. The driver drops whatever it left of
    // that statement before it sends the next one, as the next statement does here.
    while (PQtransactionStatus(conn) == PQTRANS_ACTIVE && PQconsumeInput(conn) != 0 && PQisBusy(conn) == 0) {
        PGresult* left = PQgetResult(conn);
        if (!left) break;
        PQclear(left);
    }
    // Busy: what the statement under way reports comes with its end.
    if (PQtransactionStatus(conn) != PQTRANS_IDLE) return ReadOnlyDefault::Unknown;
    const char* value = PQparameterStatus(conn, "default_transaction_read_only");
    if (!value) return ReadOnlyDefault::Unknown;
    return qstrcmp(value, "on") == 0 ? ReadOnlyDefault::On : ReadOnlyDefault::Off;
}

void Session::refuseAnotherLibrary() {
    m_failure = SessionFailure::anotherLibrary(m_cs);
    writeLogIntoOwnFile();
    m_db.close();
}

bool Session::sameFileAsOpened() const {
    // One stat of the file's name (about a microsecond): a file renamed into the
    // library's place (a restore by hand) or its removal is found before anything
    // reaches the file the connection still holds.
    if (!m_file) return true;
    bool lookedAt = true;
    const std::optional<FileIdentity> now = fileIdentity(m_fileName, &lookedAt);
    // A name this process may not look at now (its user changed for a while) says
    // nothing of the file: the connection goes on with the file it holds.
    return !lookedAt || now == m_file;
}

void Session::takeRestoredLibrary() {
    forgetProgramsLibrary(m_cs);
    m_identity.reset();
    m_failure = SessionFailure();
}

bool Session::endedByServer() {
    if (m_kind != Kind::PostgreSQL) return false;
    if (!m_db.isOpen()) return true;
    PGconn* conn = libpqConnection(m_db);
    if (!conn || PQstatus(conn) != CONNECTION_OK || !m_endedCode.isEmpty()) return true;
    // Between two statements the server sends nothing of its own but its word that
    // it ends the session (FATAL, with its code), then the connection's end, which
    // may come a good while later. What came is read and parsed: the client library
    // hands a word outside any statement to the notice receiver, which keeps its
    // code, so the session is known ended as soon as the word is here; an end read
    // marks the connection as gone. (The driver may leave the last statement's end
    // unread until its next statement: parsed here, it is kept for it.)
    for (int read = 0; read < 4 && PQstatus(conn) == CONNECTION_OK && m_endedCode.isEmpty(); ++read) {
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (socket.fd < 0 || ::poll(&socket, 1, 0) <= 0) break;
        if (PQconsumeInput(conn) == 0) return true;
        PQisBusy(conn);  // parses what was read
    }
    return PQstatus(conn) != CONNECTION_OK || !m_endedCode.isEmpty();
}

}  // namespace folium::db
