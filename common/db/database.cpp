#include "db/database.h"

#include "db/dates.h"
#include "db/lock_wait.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace folium::db {

namespace {

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("folium-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

QString errorText(const QSqlError& e) {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty()) text = e.text().trimmed();
    if (text.isEmpty()) text = QStringLiteral("database error");
    return text;
}

}  // namespace

Database::Database(const ConnectionString& cs, Kind kind, const QString& name)
    : m_cs(cs), m_dialect(kind), m_name(name) {}

std::unique_ptr<Database> Database::open(const ConnectionString& cs, QString* error) {
    Kind kind;
    QString driver;
    if (cs.isSqlite()) {
        kind = Kind::SQLite;
        driver = QStringLiteral("QSQLITE");
    } else if (cs.isPostgres()) {
        kind = Kind::PostgreSQL;
        driver = QStringLiteral("QPSQL");
    } else {
        if (error) *error = QStringLiteral("unknown database driver: %1").arg(cs.driver);
        return nullptr;
    }
    std::unique_ptr<Database> db(new Database(cs, kind, nextConnectionName()));
    db->m_db = QSqlDatabase::addDatabase(driver, db->m_name);
    if (!db->m_db.isValid()) {
        if (error) *error = QStringLiteral("the Qt %1 driver is not installed").arg(driver);
        return nullptr;
    }
    db->m_db.setDatabaseName(cs.database);
    db->m_lockWaitMs = cs.lockWait * 1000;
    if (kind == Kind::SQLite) {
        // Several programs share the file: wait for a writer instead of failing at once.
        db->m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(db->m_lockWaitMs));
    } else {
        db->m_db.setHostName(cs.host);
        db->m_db.setPort(cs.port);
        db->m_db.setUserName(cs.user);
        db->m_db.setPassword(cs.password);
        QString options = QStringLiteral("connect_timeout=10");
        if (!cs.sslMode.isEmpty()) options += QStringLiteral(";sslmode=") + cs.sslMode;  // checked by parse()
        db->m_db.setConnectOptions(options);
    }
    if (!db->m_db.open()) {
        if (error) *error = errorText(db->m_db.lastError());
        return nullptr;
    }
    try {
        db->configure();
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return nullptr;
    }
    return db;
}

std::unique_ptr<Database> Database::open(const QString& connectionString, QString* error) {
    ConnectionString cs;
    if (!ConnectionString::parse(connectionString, &cs, error)) return nullptr;
    return open(cs, error);
}

void Database::configure() {
    if (kind() == Kind::SQLite) {
        exec(QStringLiteral("pragma journal_mode=wal"));
        exec(QStringLiteral("pragma synchronous=normal"));
        exec(QStringLiteral("pragma foreign_keys=off"));
    } else {
        exec(QStringLiteral("set client_encoding to 'UTF8'"));
        exec(QStringLiteral("set client_min_messages to warning"));  // no NOTICE chatter on stderr
    }
    setLockWait(m_lockWaitMs);
}

void Database::setLockWait(int milliseconds) {
    milliseconds = qMax(1, milliseconds);
    if (kind() == Kind::SQLite)
        exec(QStringLiteral("pragma busy_timeout = %1").arg(milliseconds));  // a number of ours
    else
        exec(QStringLiteral("select set_config('lock_timeout', ?, false)"), {QStringLiteral("%1ms").arg(milliseconds)});
    m_lockWaitMs = milliseconds;
}

QString Database::transactionSpoiledMessage() {
    return QStringLiteral("本事务中已有语句失败，其余语句不再执行，事务须回滚。");
}

void Database::checkUsable(const QString& statement) const {
    if (m_spoiled) throw DbError(transactionSpoiledMessage(), statement);
}

Database::~Database() {
    while (m_depth > 0) {
        try {
            rollback();
        } catch (const DbError&) {
            break;
        }
    }
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Database::fail(const QSqlQuery& query, const QString& statement) {
    fail(query.lastError(), statement);
}

void Database::fail(const QSqlError& error, const QString& statement) {
    if (m_depth > 0) m_spoiled = true;  // PostgreSQL has aborted the transaction; SQLite is held to the same
    if (isLockWaitError(kind(), error)) throw DbError(lockWaitMessage(m_lockWaitMs), statement);
    throw DbError(errorText(error), statement);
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
    return prepareTranslated(text);
}

QSqlQuery Database::prepareTranslated(const QString& text) {
    checkUsable(text);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(text)) fail(q, text);
    return q;
}

void Database::run(QSqlQuery& query) {
    checkUsable(query.lastQuery());
    if (!query.exec()) fail(query, query.lastQuery());
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds) {
    if (binds.isEmpty()) {
        // Without values the text runs as it is: PostgreSQL cannot prepare DDL.
        const QString text = m_dialect.translate(sql);
        checkUsable(text);
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.exec(text)) fail(q, text);
        return q;
    }
    QList<int> order;
    const QString text = m_dialect.translate(sql, &order);
    QSqlQuery q = prepareTranslated(text);
    QVariantList ordered;
    ordered.reserve(order.size());
    for (int i : order) ordered << binds.value(i);
    bind(q, isIdentityOrder(order) ? binds : ordered);
    run(q);
    return q;
}

QSqlQuery Database::execNamed(const QString& sql, const QVariantMap& binds) {
    QSqlQuery q = prepare(sql);
    for (auto it = binds.begin(); it != binds.end(); ++it) {
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, toDbValue(it.value()));
    }
    run(q);
    return q;
}

int Database::execute(const QString& sql, const QVariantList& binds) {
    return exec(sql, binds).numRowsAffected();
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    return q.next() ? q.value(0) : QVariant();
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
    return t;
}

}  // namespace

ResultTable Database::select(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    return collect(q);
}

ResultTable Database::selectNamed(const QString& sql, const QVariantMap& binds) {
    QSqlQuery q = execNamed(sql, binds);
    return collect(q);
}

bool Database::tableExists(const QString& name) {
    for (const QString& t : m_db.tables(QSql::Tables))
        if (t.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Database::begin() {
    if (m_depth == 0) {
        if (kind() == Kind::SQLite) {
            // Take the write lock now: a deferred transaction that later wants to write
            // can fail at once when another program wrote in between.
            exec(QStringLiteral("begin immediate"));
        } else if (!m_db.transaction()) {
            fail(m_db.lastError(), QStringLiteral("begin"));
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
        if (kind() == Kind::SQLite) {
            exec(QStringLiteral("commit"));
        } else if (!m_db.commit()) {
            fail(m_db.lastError(), QStringLiteral("commit"));
        }
    } else {
        exec(QStringLiteral("release savepoint folium_sp%1").arg(m_depth - 1));
    }
    --m_depth;
}

void Database::rollback() {
    if (m_depth <= 0) throw DbError(QStringLiteral("rollback without a transaction"));
    --m_depth;
    m_spoiled = false;  // what spoiled it is undone now
    if (m_depth == 0) {
        if (kind() == Kind::SQLite) {
            exec(QStringLiteral("rollback"));
        } else if (!m_db.rollback()) {
            throw DbError(errorText(m_db.lastError()), QStringLiteral("rollback"));
        }
    } else {
        exec(QStringLiteral("rollback to savepoint folium_sp%1").arg(m_depth));
        exec(QStringLiteral("release savepoint folium_sp%1").arg(m_depth));
    }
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

}  // namespace folium::db
