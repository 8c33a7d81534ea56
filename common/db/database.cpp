#include "common/db/database.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/connection/driver_handle.h"
#include "common/db/connection/read_only_refusal.h"
#include "common/db/connection/refused_access.h"
#include "common/db/connection/session_start.h"
#include "common/db/dates.h"
#include "common/db/driver_words.h"
#include "common/db/library_identity.h"
#include "common/db/lock_wait.h"
#include "common/db/requests.h"
#include "common/db/sqlite_functions.h"
#include "common/money/money.h"
#include "common/platform/clock.h"

#include <libpq-fe.h>

#include <cmath>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimeZone>

#include <QScopeGuard>

namespace folium::db {

namespace {

thread_local qint64 t_requests = 0;

// create / alter / drop: prepared plans of the tables may no longer hold.
bool changesSchema(const QString& text) {
    const QString head = text.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
    return head == QLatin1String("create") || head == QLatin1String("alter") || head == QLatin1String("drop");
}

// A value for a money column: whole cents. A floating-point number or decimal text
// would be refused by SQLite's guard and rounded by PostgreSQL: refused here on both.
void checkMoneyValue(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return;
    case QMetaType::QString: {
        bool whole = false;
        v.toString().toLongLong(&whole);
        if (whole) return;
        break;
    }
    default:
        if (v.metaType() == QMetaType::fromType<Money>()) return;
        break;
    }
    throw DbError(moneyRefusal(v.toString()));
}

// A value for a whole-number column: PostgreSQL would round 2.5 where SQLite keeps
// it (and refuses it when it is written): a fraction is refused on both.
void checkWholeValue(const QVariant& v) {
    const int id = v.metaType().id();
    if (id != QMetaType::Double && id != QMetaType::Float && id != QMetaType::QString) return;
    if (id == QMetaType::QString) {
        // "12" is taken on both; "12.0" PostgreSQL refuses and SQLite would keep as 12.
        // Text that is no number at all is the database's to refuse.
        bool integer = false, number = false;
        v.toString().trimmed().toLongLong(&integer);
        v.toString().trimmed().toDouble(&number);
        if (integer || !number) return;
    } else if (v.toDouble() == std::trunc(v.toDouble())) {
        return;
    }
    throw DbError(wholeRefusal(v.toString()));
}

// The value for one "?" of a translated statement: the caller's value or the clock,
// as the column it is compared with keeps it.
QVariant slotValue(const ValueSlot& slot, const QVariantList& binds, const QDateTime& now) {
    QVariant v = slot.value == kClockNow     ? QVariant(now)
                 : slot.value == kClockToday ? QVariant(now.date())
                                             : binds.at(slot.value);
    if (!v.isNull() && slot.money) checkMoneyValue(v);
    if (!v.isNull() && slot.whole) checkWholeValue(v);
    if (!v.isNull() && slot.as != DateKind::None && v.metaType().id() == QMetaType::QString &&
        !isIsoDateText(v.toString()))
        throw DbError(dateRefusal(v.toString()));
    if (!v.isNull() && slot.as == DateKind::Date) {
        if (v.metaType().id() == QMetaType::QDateTime) {
            v = v.toDateTime().toLocalTime().date();
        } else if (v.metaType().id() == QMetaType::QString) {
            const QDate d = readDate(v);  // "yyyy-MM-dd HH:mm:ss" compares as its day, as on PostgreSQL
            if (d.isValid()) v = d;
        }
    } else if (!v.isNull() && slot.as == DateKind::DateTime) {
        if (v.metaType().id() == QMetaType::QDate) v = QDateTime(v.toDate(), QTime(0, 0));
        else if (v.metaType().id() == QMetaType::QString) {
            const QDateTime dt = readDateTime(v);
            if (dt.isValid()) v = dt;
        }
    }
    return toDbValue(v);
}

// A desk runs the same few statements again and again: each is translated once
// per thread and kind of database (the translation depends on nothing else).
Statement translated(const Dialect& dialect, const QString& sql) {
    thread_local QHash<QString, Statement> kept[2];
    QHash<QString, Statement>& cache = kept[dialect.kind() == Kind::SQLite ? 0 : 1];
    const auto it = cache.constFind(sql);
    if (it != cache.constEnd()) return *it;
    Statement st = dialect.translateStatement(sql);  // a refusal throws before anything is kept
    if (cache.size() >= 2048) cache.clear();
    cache.insert(sql, st);
    return st;
}

QString errorText(const QSqlError& e) { return driverErrorText(e); }

// The server's codes of a session it ended: a connection exception (class 08),
// a shutdown or a crash (57P01 administrator's command or fast shutdown, 57P02
// crash, 57P03 cannot connect now), or a timeout that ends the session (57P05 an
// idle session, 25P03 an idle transaction).
bool endsSession(const QString& code) {
    return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
           code == QLatin1String("57P02") || code == QLatin1String("57P03") || code == QLatin1String("57P05") ||
           code == QLatin1String("25P03");
}

// The statement's first word, in lower case ("select", "insert", "with", ...),
// past the notes before it.
QString headWord(const QString& text) {
    qsizetype from = 0;
    for (;;) {
        while (from < text.size() && text.at(from).isSpace()) ++from;
        if (text.mid(from, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), from);
            from = end < 0 ? text.size() : end + 1;
        } else if (text.mid(from, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), from + 2);
            from = end < 0 ? text.size() : end + 2;
        } else {
            break;
        }
    }
    qsizetype to = from;
    while (to < text.size() && text.at(to).isLetter()) ++to;
    return text.mid(from, to - from).toLower();
}

// An insert, update or delete that gives back no rows of its own: sent outside a
// transaction it carries the library's mark's guard itself (guardedWrite).
bool countsItsRows(const QString& text) {
    const QString head = headWord(text);
    return (head == QLatin1String("insert") || head == QLatin1String("update") || head == QLatin1String("delete")) &&
           !text.contains(QLatin1String("returning"), Qt::CaseInsensitive);
}

// Such a write with the mark's guard in the same statement: where the guard fails
// the statement fails whole, nothing of the write stored; otherwise its one row is
// the number of rows written.
QString guardedWrite(const QString& write) {
    return QStringLiteral("with folium_written as (\n") + write + QStringLiteral("\nreturning 1\n) ") +
           markGuardedRead(QStringLiteral("select count(*) from folium_written"));
}

// The failure of libpq's own request, as Qt's driver words one: the server's
// text with its code in brackets, the code kept.
QSqlError libpqError(PGconn* connection, const PGresult* result, const QString& what) {
    const QString code = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    QString text = connection ? QString::fromUtf8(PQerrorMessage(connection)) : QString();
    if (result) text += QStringLiteral("(%1)").arg(code);
    return QSqlError(QStringLiteral("QPSQL: ") + what, text, QSqlError::TransactionError, code);
}

}  // namespace

qint64 requestsSent() { return t_requests; }

Database::Database(const ConnectionString& cs, Kind kind, Session::Work work)
    : m_cs(cs), m_dialect(kind), m_session(cs, kind, work) {}

std::unique_ptr<Database> Database::open(const ConnectionString& cs, QString* error) {
    SessionFailure failure;
    return toldAsText(open(cs, &failure), failure, error);
}

std::unique_ptr<Database> Database::open(const ConnectionString& cs, SessionFailure* failure) {
    return openConnection(cs, false, kDeskLine, failure);
}

std::unique_ptr<Database> Database::openForRestore(const ConnectionString& cs, QString* error) {
    SessionFailure failure;
    return toldAsText(openConnection(cs, false, kDeskLine, &failure, Opening::First, Session::Work::Restore), failure, error);
}

std::unique_ptr<Database> Database::openReadOnly(const ConnectionString& cs, QString* error, const SilentLine& line) {
    SessionFailure failure;
    return toldAsText(openReadOnly(cs, &failure, line), failure, error);
}

std::unique_ptr<Database> Database::openReadOnly(const ConnectionString& cs, SessionFailure* failure,
                                                 const SilentLine& line, Path path) {
    return openConnection(cs, true, line, failure, Opening::First, Session::Work::Program, path);
}

std::unique_ptr<Database> Database::openReadOnlyAnew(const ConnectionString& cs, QString* error) {
    SessionFailure failure;
    return toldAsText(openConnection(cs, true, kDeskLine, &failure, Opening::Anew), failure, error);
}

std::unique_ptr<Database> Database::openConnection(const ConnectionString& cs, bool readOnly, const SilentLine& line,
                                                   SessionFailure* failure, Opening opening, Session::Work work,
                                                   Path path) {
    Kind kind;
    if (cs.isSqlite()) {
        kind = Kind::SQLite;
    } else if (cs.isPostgres()) {
        kind = Kind::PostgreSQL;
    } else {
        if (failure) *failure = SessionFailure::ofProgram(QStringLiteral("不认识的数据库类型：%1").arg(cs.driver));
        return nullptr;
    }
    std::unique_ptr<Database> db(new Database(cs, kind, work));
    db->m_lockWaitMs = cs.lockWait * 1000;
    db->m_readOnly = readOnly;
    db->m_path = path;
    if (!db->m_session.prepare(readOnly, line) || !db->openSession(opening)) {
        if (failure) *failure = db->m_session.failure();
        return nullptr;
    }
    return db;
}

bool Database::openSession(Opening opening) {
    m_opening = true;
    const auto opened = qScopeGuard([this] { m_opening = false; });
    Session::Statements statements;
    statements.configure = [this] {
        m_lost = false;  // the session's own statements run on it
        return configure();
    };
    statements.scalar = [this](const QString& text) { return scalar(text); };
    if (m_session.open(statements, opening)) return true;
    if (m_session.refused()) {
        refuseAnotherLibrary();
    } else {
        m_depth = 0;
        m_statements.clear();
    }
    return false;
}

void Database::refuseAnotherLibrary() {
    // What the session held is dropped; a transaction under way stays counted, so
    // that its rollback ends it without the server (as after a lost connection).
    m_spoiled = false;
    m_statements.clear();
    m_heldUntilRollback.clear();
    if (!m_session.refused()) m_session.refuseAnotherLibrary();
    m_lost = true;
}

void Database::takeRestoredLibrary() { m_session.takeRestoredLibrary(); }

bool Database::guardsMark() const {
    // An opening compares the whole identity itself, with its first statement. A
    // library of an earlier version has no mark until its upgrade; the session's
    // next opening takes the one the upgrade made.
    return kind() == Kind::PostgreSQL && !m_opening && !m_session.refused() &&
           !m_session.libraryIdentity().mark.isEmpty();
}

QString Database::markGuarded(const QString& text, bool withReads) const {
    if (!guardsMark()) return text;
    const QString head = headWord(text);
    const bool read = head == QLatin1String("select") || head == QLatin1String("values") ||
                      head == QLatin1String("table") || (withReads && head == QLatin1String("with"));
    if (read) return markGuardedRead(text);
    // execute()'s write outside a transaction (the other writes sent so run in a
    // transaction of their own first).
    if (m_call == Call::Write && writesAlone(text, false) && countsItsRows(text)) return guardedWrite(text);
    return text;
}

bool Database::writesAlone(const QString& text, bool withWrites) const {
    if (m_depth > 0 || m_readOnly || !guardsMark()) return false;
    const QString head = headWord(text);
    return head == QLatin1String("insert") || head == QLatin1String("update") || head == QLatin1String("delete") ||
           head == QLatin1String("merge") || head == QLatin1String("truncate") ||
           (withWrites && head == QLatin1String("with"));
}

void Database::checkSameFile() {
    // Once a statement outside a transaction and twice a transaction.
    if (m_session.sameFileAsOpened()) return;
    refuseAnotherLibrary();
    throw DbError(m_session.refusal());
}

std::unique_ptr<Database> Database::open(const QString& connectionString, QString* error) {
    ConnectionString cs;
    if (!ConnectionString::parse(connectionString, &cs, error)) return nullptr;
    return open(cs, error);
}

QVariantList Database::configure() {
    QVariantList identity;
    if (kind() == Kind::SQLite) {
        if (!m_readOnly) {
            exec(QStringLiteral("pragma journal_mode=wal"));
            // A commit is synced to disk before it returns: under WAL, "normal" syncs
            // only at checkpoints, and a loan or a payment committed at the desk could
            // roll back after a power loss or a system crash.
            exec(QStringLiteral("pragma synchronous=full"));
        }
        // The references between the tables (schema/table.h) are kept by the database,
        // as on PostgreSQL, on every connection (an upgrade step that must copy rows
        // naming nothing turns them off for itself, upgrade.h).
        exec(QStringLiteral("pragma foreign_keys=on"));
        // The file is read through memory mapping (up to the library's own limit):
        // a look-up in a large library then needs no read call per page, which
        // halves a search over thousands of titles. SQLite maps the file read-only.
        exec(QStringLiteral("pragma mmap_size=%1").arg(qint64(1) << 36));  // a number of ours
        registerSqliteFunctions(m_session.sql());  // pinyin order, like as on PostgreSQL
    } else {
        exec(QStringLiteral("set client_encoding to 'UTF8'"));
        exec(QStringLiteral("set client_min_messages to warning"));  // no NOTICE chatter on stderr
        exec(QStringLiteral("set datestyle to iso"));
        // Compiling a plan to machine code costs half a second on a statement
        // the planner thinks big, more than a desk's or a report's statement gains.
        exec(QStringLiteral("set jit to off"));
        // Desk and list statements run in one server process: starting parallel
        // workers costs more than such a statement gains (a title search three
        // times slower) and takes cores from the other desks. A large read asks
        // for workers in its own scope (db::LargeRead).
        exec(QStringLiteral("set max_parallel_workers_per_gather to 0"));
        setSessionTimeZone();
        if (m_readOnly) exec(QStringLiteral("set session characteristics as transaction read only"));
        // Until here the session ran on the catalogue alone; now the path it keeps,
        // asked with the owner's rights and the library's identity in one statement.
        const QVariantList opening =
            select(sessionOpeningQuery(libraryIdentityQuery(), m_path == Path::Catalogue)).rows.value(0);
        m_catalogueOnly = opening.value(0).toString() != QLatin1String("public");
        m_ownerMayDoMore = opening.value(1).toBool();
        identity = opening.mid(2);
    }
    setLockWait(m_lockWaitMs);
    return identity;
}

void Database::setLockWait(int milliseconds) {
    milliseconds = qMax(1, milliseconds);
    if (kind() == Kind::SQLite)
        exec(QStringLiteral("pragma busy_timeout = %1").arg(milliseconds));  // a number of ours
    else
        exec(QStringLiteral("select pg_catalog.set_config('lock_timeout', ?, false)"), {QStringLiteral("%1ms").arg(milliseconds)});
    m_lockWaitMs = milliseconds;
}

QString Database::transactionSpoiledMessage() {
    return QStringLiteral("本事务中已有语句失败，其余语句不再执行，事务须回滚。");
}

void Database::checkUsable(const QString& statement) const {
    if (m_session.refused()) throw DbError(m_session.refusal(), statement);
    // A transaction the lost connection cut runs nothing more: the caller rolls back.
    if (m_lost && m_depth > 0)
        throw DbError(connectionLossMessage(m_cs, ConnectionLoss::TransactionCut, QString()), statement, QString(),
                      ConnectionLoss::TransactionCut);
    if (m_spoiled) throw DbError(transactionSpoiledMessage(), statement);
}

void Database::setSessionTimeZone() {
    // The server's own clock and its current_date read the workstation's zone, as
    // the programs and SQLite do. A zone the server does not know by name goes by
    // its present offset (POSIX form: east of Greenwich is negative).
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (!zone.isEmpty()) {
        try {
            Transaction probe(*this);  // an unknown name must not spoil a transaction
            exec(QStringLiteral("select pg_catalog.set_config('TimeZone', ?, false)"), {zone});
            probe.commit();
            return;
        } catch (const DbError&) {
        }
    }
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    const int a = qAbs(offset);
    const QString posix = QStringLiteral("<%1%2%3>%4%5:%6")
                              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                              .arg(a / 3600, 2, 10, QLatin1Char('0'))
                              .arg((a % 3600) / 60, 2, 10, QLatin1Char('0'))
                              .arg(offset < 0 ? QLatin1Char('+') : QLatin1Char('-'))
                              .arg(a / 3600, 2, 10, QLatin1Char('0'))
                              .arg((a % 3600) / 60, 2, 10, QLatin1Char('0'));
    exec(QStringLiteral("select pg_catalog.set_config('TimeZone', ?, false)"), {posix});
}

void Database::disconnect() {
    m_closedByCaller = true;
    while (m_depth > 0) {
        try {
            rollback();
        } catch (const DbError&) {
            break;
        }
    }
    closeSession();
    m_lost = false;
}

void Database::leaveToServer() {
    m_closedByCaller = true;
    m_session.cutLine();
    m_heldUntilRollback.clear();
    closeSession();
    m_lost = false;
}

void Database::closeSession() {
    m_stalePrepared.clear();
    m_preparedHere.clear();
    m_depth = 0;
    m_spoiled = false;
    m_statements.clear();
    m_heldUntilRollback.clear();
    m_session.close();
    m_schemaVersion = -1;
}

bool Database::reconnect(QString* error) {
    if (reconnect()) return true;
    if (error) *error = m_session.failure().text();
    return false;
}

bool Database::reconnect() {
    m_closedByCaller = false;
    return reopen(Opening::First);
}

bool Database::reopen(Opening opening) {
    if (m_session.refused()) return false;
    if (m_session.isOpen() && !m_lost && !endedByServer()) return true;
    // What the lost session held is gone with it.
    closeSession();
    m_lost = true;  // until it is open again
    if (openSession(opening)) return true;
    m_lost = true;
    return false;
}

void Database::reopenIfLost() {
    if (m_opening) return;
    if (m_session.refused()) throw DbError(m_session.refusal());
    if (kind() == Kind::SQLite) {
        // Inside a transaction the file was checked at its beginning and is again
        // at its commit: what ran between is undone with it.
        if (m_depth == 0) checkSameFile();
        return;
    }
    // Inside a transaction a lost session cuts the transaction: the statement fails
    // as sent (fail() tells it so) and the server has undone the rest.
    if (m_closedByCaller || m_depth > 0) return;
    if (m_lost || endedByServer()) {
        m_lost = true;
        // Known lost before anything was sent: nothing of this statement reached the server.
        if (!m_reopens)
            throw DbError(connectionLossMessage(m_cs, ConnectionLoss::Unreachable, QString(), m_session.endedCode()),
                          QString(), m_session.endedCode(), ConnectionLoss::Unreachable);
        if (!reopen(Opening::Anew)) {
            if (m_session.refused()) throw DbError(m_session.refusal());
            throw DbError(m_session.failure().text(), QString(), QString(), ConnectionLoss::Unreachable);
        }
    }
    keepReadOnly();
}

void Database::keepReadOnly() {
    if (!m_readOnly || m_keepingReadOnly || m_session.readOnlyDefault() == Session::ReadOnlyDefault::On) return;
    // A routine run in the session (an operator, a view's routine, an index's) may
    // set the default of the session's later transactions to read-write, which
    // every statement outside a transaction starts with: set back before this one.
    // Nothing but the system's own statement runs here.
    m_keepingReadOnly = true;
    const auto kept = qScopeGuard([this] { m_keepingReadOnly = false; });
    exec(QStringLiteral("set session characteristics as transaction read only"));
}

ConnectionLoss Database::lossOf() const {
    if (m_committing) return ConnectionLoss::OutcomeUnknown;
    if (m_depth > 0) return ConnectionLoss::TransactionCut;
    // Sent on its own, its answer lost: a read stored nothing, a write may have.
    return m_call == Call::Read ? ConnectionLoss::Unreachable : ConnectionLoss::OutcomeUnknown;
}

Database::~Database() {
    while (m_depth > 0) {
        try {
            rollback();
        } catch (const DbError&) {
            break;
        }
    }
    m_statements.clear();
    m_heldUntilRollback.clear();
    m_stalePrepared.clear();
    m_preparedHere.clear();
    // The session closes after them (a member declared before them).
}

void Database::fail(const QSqlQuery& query, const QString& statement) {
    // PostgreSQL frees a prepared statement only while the transaction is sound: a
    // query that failed inside one is kept until the rollback, then let go.
    if (m_depth > 0 && kind() == Kind::PostgreSQL) m_heldUntilRollback.append(query);
    fail(query.lastError(), statement);
}

void Database::fail(const QSqlError& error, const QString& statement) {
    // The library's mark's guard refused the statement: another library's content
    // is in the database, and the session refuses every statement from now on.
    if (kind() == Kind::PostgreSQL && isMarkGuardFailure(error.nativeErrorCode()) &&
        !m_session.libraryIdentity().mark.isEmpty()) {
        // A transaction it spoiled is rolled back first, so that the statements
        // the session held are let go on the server before it closes.
        if (PGconn* connection = libpqConnection(m_session.sql()); connection && PQtransactionStatus(connection) == PQTRANS_INERROR)
            PQclear(PQexec(connection, "rollback"));
        refuseAnotherLibrary();
        throw DbError(m_session.refusal(), statement);
    }
    if (m_depth > 0) m_spoiled = true;  // PostgreSQL has aborted the transaction; SQLite is held to the same
    if (isLockWaitError(kind(), error)) throw DbError(lockWaitMessage(m_lockWaitMs), statement, error.nativeErrorCode());
    // A line gone silent, or a server gone away: which server, in Chinese, what
    // became of the work, then the server's text. The connection is opened anew at
    // its next statement outside a transaction.
    if (kind() == Kind::PostgreSQL && (endsSession(error.nativeErrorCode()) || endedByServer())) {
        m_lost = true;
        const ConnectionLoss loss = lossOf();
        // The code of the server's end of the session, where it came before the
        // statement's own failure (which then carries none).
        const QString code = error.nativeErrorCode().isEmpty() ? m_session.endedCode() : error.nativeErrorCode();
        throw DbError(connectionLossMessage(m_cs, loss, errorText(error), code), statement, code, loss);
    }
    // A damaged file: said in Chinese by SQLite's code, never in its words.
    if (kind() == Kind::SQLite)
        if (const QString damaged = damagedFileMessage(m_cs, error.nativeErrorCode()); !damaged.isEmpty())
            throw DbError(damaged, statement, error.nativeErrorCode());
    // A privilege the login lacks: said in Chinese by its code, the server's words after.
    if (kind() == Kind::PostgreSQL && isRefusedAccess(error.nativeErrorCode()))
        throw DbError(refusedAccessMessage(errorText(error), m_cs.user), statement, error.nativeErrorCode());
    // A write in a read-only transaction: said in Chinese by its code, what made it read-only.
    if (kind() == Kind::PostgreSQL && isReadOnlyRefusal(error.nativeErrorCode()))
        throw DbError(readOnlyRefusalMessage(errorText(error)), statement, error.nativeErrorCode());
    throw DbError::inDriversWords(errorText(error), statement, error.nativeErrorCode());
}


void Database::bind(QSqlQuery& query, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i) query.bindValue(i, toDbValue(binds[i]));
}

QSqlQuery Database::prepare(const QString& sql) {
    QList<int> order;
    const QString text = m_dialect.translate(sql, &order);
    if (!isIdentityOrder(order))
        throw DbError(QStringLiteral("prepare: the translated statement takes its values in another order; "
                                     "use exec() or write it with limit"),
                      text);
    // A read prepared here carries the library's mark's guard; a statement that
    // starts with "with" may write, and is sent as it is, as a write is.
    m_call = Call::Read;
    QSqlQuery q = prepareTranslated(markGuarded(text, false));
    m_preparedHere.insert(q.result());
    return q;
}

QSqlQuery Database::prepareTranslated(const QString& text) {
    checkUsable(text);
    reopenIfLost();
    syncSchema();
    QSqlQuery q(m_session.sql());
    q.setForwardOnly(true);
    ++t_requests;
    if (!q.prepare(text)) fail(q, text);
    return q;
}

void Database::run(QSqlQuery& query) {
    if (writesAlone(query.lastQuery(), true)) {
        Transaction own(*this);
        // Its rows, if it returns any, are read whole before the commit.
        if (query.isForwardOnly()) {
            query.finish();
            query.setForwardOnly(false);
        }
        run(query);
        own.commit();
        return;
    }
    m_call = Call::Write;
    runOnThisSession(query);
}

void Database::runRead(QSqlQuery& query) {
    m_call = Call::Read;
    runOnThisSession(query);
}

void Database::runOnThisSession(QSqlQuery& query) {
    checkUsable(query.lastQuery());
    reopenIfLost();
    // Prepared on a session that has ended since: the statement is not on this one.
    // Prepared again here with the values it holds (inside a transaction too: the
    // session is sound, only the statement is new to it).
    if (kind() == Kind::PostgreSQL && !m_preparedHere.contains(query.result())) {
        const QVariantList values = query.boundValues();
        QSqlQuery fresh = prepareTranslated(query.lastQuery());
        m_preparedHere.insert(fresh.result());
        for (int i = 0; i < values.size(); ++i) fresh.bindValue(i, values[i]);
        // The driver frees a statement on the connection's present session when its
        // query goes: the old one's would fail there (and spoil a transaction). It
        // goes with this session, on its way out.
        m_stalePrepared.append(std::move(query));
        query = std::move(fresh);
    }
    runPrepared(query);
}

void Database::runPrepared(QSqlQuery& query) {
    checkUsable(query.lastQuery());
    ++t_requests;
    if (!query.exec()) fail(query, query.lastQuery());
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds) {
    m_call = Call::Read;
    return runStatement(sql, binds, false);
}

QSqlQuery Database::runStatement(const QString& sql, const QVariantList& binds, bool reuse) {
    const Statement st = translated(m_dialect, sql);
    checkUsable(st.text);  // a spoiled transaction runs nothing more
    reopenIfLost();
    if (binds.size() != st.valuesTaken)
        throw DbError(QStringLiteral("the statement takes %1 value(s), %2 given").arg(st.valuesTaken).arg(binds.size()),
                      st.text);
    if (st.places.isEmpty()) {
        // Without values the text runs as it is: PostgreSQL cannot prepare DDL.
        if (changesSchema(st.text)) m_statements.clear();  // PostgreSQL would refuse plans made before
        syncSchema();
        QSqlQuery q(m_session.sql());
        q.setForwardOnly(true);
        ++t_requests;
        if (!q.exec(markGuarded(st.text, m_call == Call::Read))) fail(q, st.text);
        return q;
    }
    const QString sent = markGuarded(st.text, m_call == Call::Read);
    QSqlQuery q = reuse ? cachedQuery(sent) : prepareTranslated(sent);
    const QDateTime now = st.places.size() > binds.size() ? platform::clock().now() : QDateTime();
    for (int i = 0; i < st.places.size(); ++i) q.bindValue(i, slotValue(st.places[i], binds, now));
    ++t_requests;
    if (q.exec()) return q;
    // Another program changed the table under a plan this connection kept: the server
    // refuses the old plan once (feature_not_supported). Outside a transaction the
    // statement is prepared anew; a refusal of that code for another cause is met
    // again by the new one, and told.
    const bool stalePlan = reuse && kind() == Kind::PostgreSQL && m_depth == 0 &&
                           q.lastError().nativeErrorCode() == QLatin1String("0A000");
    if (!stalePlan) fail(q, st.text);
    m_statements.remove(sent);
    q = prepareTranslated(sent);
    for (int i = 0; i < st.places.size(); ++i) q.bindValue(i, slotValue(st.places[i], binds, now));
    runPrepared(q);
    return q;
}

void Database::syncSchema() {
    if (kind() != Kind::SQLite) return;
    // SQLite prepares a statement again by itself when the schema changed under it, but
    // the driver goes on with the columns it first saw and does not survive other ones:
    // after any change of the schema (by this program or another) the schema is read
    // again before preparing, and every kept statement goes.
    try {
        const int version = sqliteSchemaVersion(m_session.sql());
        if (version == m_schemaVersion) return;
        sqliteReloadSchema(m_session.sql());
        m_statements.clear();
        m_schemaVersion = version;
    } catch (const DbError& e) {
        // A damaged file: said in Chinese by SQLite's code, as a statement's.
        const QString damaged = damagedFileMessage(m_cs, e.code());
        if (damaged.isEmpty()) throw;
        throw DbError(damaged, e.statement(), e.code());
    }
}

QSqlQuery Database::cachedQuery(const QString& text) {
    // A statement is prepared once per connection and kept while nobody reads it: the
    // caller takes it out and gives it back finished (giveBack), so a run of the same
    // text while a caller still holds its rows gets a fresh query.
    syncSchema();
    if (auto it = m_statements.find(text); it != m_statements.end()) {
        QSqlQuery q = std::move(*it);
        m_statements.erase(it);
        return q;
    }
    return prepareTranslated(text);
}

namespace {

// Gives a finished query of runStatement(…, true) back to the statements `kept`
// (at most `limit`) under its text. Nothing ran on the connection since it was
// taken out, so the schema it was prepared under still holds. A statement without
// values ran unprepared and is not kept.
void giveBack(QHash<QString, QSqlQuery>& kept, qsizetype limit, QSqlQuery&& query) {
    if (query.boundValues().isEmpty()) return;
    if (kept.size() >= limit) kept.clear();
    const QString text = query.lastQuery();
    kept.emplace(text, std::move(query));
}

}  // namespace

QSqlQuery Database::execNamed(const QString& sql, const QVariantMap& binds) {
    if (writesAlone(sql, true)) {
        Transaction own(*this);
        m_call = Call::Write;
        QSqlQuery q = runNamed(sql, binds, true);
        own.commit();
        return q;
    }
    m_call = Call::Write;
    return runNamed(sql, binds);
}

QSqlQuery Database::runNamed(const QString& sql, const QVariantMap& binds, bool whole) {
    QList<int> order;
    const QString text = m_dialect.translate(sql, &order);
    if (!isIdentityOrder(order)) throw DbError(QStringLiteral("named values: the translated statement takes its values in another order"), text);
    QSqlQuery q = prepareTranslated(markGuarded(text, m_call == Call::Read));
    if (whole) q.setForwardOnly(false);
    for (auto it = binds.begin(); it != binds.end(); ++it) {
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, toDbValue(it.value()));
    }
    runPrepared(q);
    return q;
}

int Database::execute(const QString& sql, const QVariantList& binds) {
    // Outside a transaction, where the session checks the library's mark: a plain
    // insert, update or delete carries the check itself, in its one request
    // (markGuarded), and gives back its count as a row; any other write runs in a
    // transaction of its own.
    const bool counted = writesAlone(sql, false) && countsItsRows(sql);
    if (!counted && writesAlone(sql, true)) {
        Transaction own(*this);
        const int n = execute(sql, binds);
        own.commit();
        return n;
    }
    m_call = Call::Write;
    QSqlQuery q = runStatement(sql, binds, true);
    // SQLite's count is the last insert, update or delete's: a schema change changed no rows.
    const int n = counted ? (q.next() ? q.value(0).toInt() : 0) : changesSchema(q.lastQuery()) ? 0 : q.numRowsAffected();
    q.finish();
    giveBack(m_statements, kStatementCacheSize, std::move(q));
    return n;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds) {
    m_call = Call::Read;
    QSqlQuery q = runStatement(sql, binds, true);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    giveBack(m_statements, kStatementCacheSize, std::move(q));
    return v;
}

namespace {

ResultTable collect(QSqlQuery& q) {
    ResultTable t;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) t.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i) row << q.value(i);
        t.rows << row;
    }
    q.finish();
    return t;
}

}  // namespace

ResultTable Database::allRows(const QString& sql, const QVariantList& binds, Call call) {
    m_call = call;
    QSqlQuery q = runStatement(sql, binds, true);
    ResultTable t = collect(q);
    giveBack(m_statements, kStatementCacheSize, std::move(q));
    return t;
}

ResultTable Database::select(const QString& sql, const QVariantList& binds) { return allRows(sql, binds, Call::Read); }

ResultTable Database::writeReturning(const QString& sql, const QVariantList& binds) {
    if (writesAlone(sql, true)) {
        Transaction own(*this);
        ResultTable rows = allRows(sql, binds, Call::Write);
        own.commit();
        return rows;
    }
    return allRows(sql, binds, Call::Write);
}

ResultTable Database::selectNamed(const QString& sql, const QVariantMap& binds) {
    m_call = Call::Read;
    QSqlQuery q = runNamed(sql, binds);
    return collect(q);
}

bool Database::tableExists(const QString& name) {
    reopenIfLost();
    for (const QString& t : m_session.sql().tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Database::begin() {
    if (m_depth == 0) {
        if (kind() == Kind::SQLite) {
            // Take the write lock now: a deferred transaction that later wants to write
            // can fail at once when another program wrote in between.
            exec(QStringLiteral("begin immediate"));
        } else if (m_readOnly) {
            // Read-only by its own word, whatever the session's default now is.
            exec(QStringLiteral("start transaction read only"));
        } else {
            m_call = Call::Read;  // a begin stores nothing
            reopenIfLost();
            ++t_requests;
            if (!m_session.sql().transaction()) fail(m_session.sql().lastError(), QStringLiteral("begin"));
        }
    } else {
        exec(QStringLiteral("savepoint folium_sp%1").arg(m_depth));
    }
    ++m_depth;
}

void Database::commit() {
    if (m_depth <= 0) throw DbError(QStringLiteral("commit without a transaction"));
    // A spoiled level is never committed: the caller rolls it back.
    checkUsable(QStringLiteral("commit"));
    if (m_depth == 1) {
        try {
            if (kind() == Kind::SQLite) {
                checkSameFile();
                exec(QStringLiteral("commit"));
            } else {
                // Ended by the server before the commit went: the transaction went with
                // the session, and nothing was sent that could have stored it.
                if (endedByServer()) {
                    m_lost = true;
                    const QString code = m_session.endedCode();
                    throw DbError(connectionLossMessage(m_cs, ConnectionLoss::TransactionCut, QString(), code),
                                  QStringLiteral("commit"), code, ConnectionLoss::TransactionCut);
                }
                commitOnServer();
            }
        } catch (const DbError&) {
            // A refused commit (a deferred reference naming nothing) ends the transaction
            // here: PostgreSQL has rolled it back, SQLite keeps it open until told.
            endFailedCommit();
            throw;
        }
    } else {
        exec(QStringLiteral("release savepoint folium_sp%1").arg(m_depth - 1));
    }
    --m_depth;
}

void Database::commitOnServer() {
    ++t_requests;
    m_committing = true;
    const auto answered = qScopeGuard([this] { m_committing = false; });
    PGconn* connection = guardsMark() ? libpqConnection(m_session.sql()) : nullptr;
    if (!connection) {
        if (!m_session.sql().commit()) fail(m_session.sql().lastError(), QStringLiteral("commit"));
        return;
    }
    // The library's mark checked in the commit's own request: content restored by
    // hand over the database since the session opened (a restore that drops and
    // makes the tables anew waits for this transaction's locks, or this
    // transaction for its) fails the guard, the commit is not run, and the
    // transaction goes with the session, nothing of it stored.
    PGresult* result = PQexec(connection, markGuardedCommit().toUtf8().constData());
    const auto cleared = qScopeGuard([result] { PQclear(result); });
    // A commit of a transaction the server had ended is answered "ROLLBACK".
    if (PQresultStatus(result) == PGRES_COMMAND_OK && qstrcmp(PQcmdStatus(result), "ROLLBACK") != 0) return;
    const QSqlError error = libpqError(connection, result, QStringLiteral("Could not commit transaction"));
    // Failed before the commit ran (not the guard's refusal, which ends the
    // session): the transaction still open is rolled back, as a failed commit's is.
    if (!isMarkGuardFailure(error.nativeErrorCode()) && PQtransactionStatus(connection) == PQTRANS_INERROR)
        PQclear(PQexec(connection, "rollback"));
    fail(error, QStringLiteral("commit"));
}

void Database::endFailedCommit() {
    if (kind() == Kind::SQLite && m_session.sql().isOpen()) {
        m_spoiled = false;
        try {
            if (!sqliteInAutocommit(m_session.sql())) exec(QStringLiteral("rollback"));
        } catch (const DbError&) {
        }
    }
    m_depth = 0;
    m_spoiled = false;
    m_heldUntilRollback.clear();
}

void Database::rollback() {
    if (m_depth <= 0) throw DbError(QStringLiteral("rollback without a transaction"));
    --m_depth;
    m_spoiled = false;  // what spoiled it is undone now
    if (m_lost) {
        // The server undid the whole transaction when the session ended.
        m_heldUntilRollback.clear();
        return;
    }
    if (m_depth == 0) {
        if (kind() == Kind::SQLite) {
            exec(QStringLiteral("rollback"));
        } else {
            ++t_requests;
            if (!m_session.sql().rollback())
                throw DbError::inDriversWords(errorText(m_session.sql().lastError()), QStringLiteral("rollback"),
                                              m_session.sql().lastError().nativeErrorCode());
        }
    } else {
        exec(QStringLiteral("rollback to savepoint folium_sp%1").arg(m_depth));
        exec(QStringLiteral("release savepoint folium_sp%1").arg(m_depth));
    }
    m_heldUntilRollback.clear();  // the transaction is sound again: their statements are freed now
}

Transaction::~Transaction() {
    if (!m_open) return;
    try {
        m_db.rollback();
    } catch (const DbError&) {
    }
}

void Transaction::commit() {
    if (!m_open) throw DbError(QStringLiteral("transaction already ended"));
    m_open = false;
    try {
        m_db.commit();
    } catch (const DbError&) {
        try {
            m_db.rollback();
        } catch (const DbError&) {
        }
        throw;
    }
}

void Transaction::rollback() {
    if (!m_open) return;
    m_open = false;
    m_db.rollback();
}

QString Database::libraryName() {
    // A connection's database keeps its name while it is connected to (the server
    // renames none that has sessions): asked once.
    if (m_libraryName.isEmpty() && kind() == Kind::PostgreSQL)
        m_libraryName = scalar(QStringLiteral("select current_database()")).toString();
    return m_libraryName;
}

}  // namespace folium::db
