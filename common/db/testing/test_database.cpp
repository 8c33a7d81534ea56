#include "common/db/testing/test_database.h"

#include "common/db/dates.h"
#include "common/db/dialect.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/search_role.h"
#include "common/platform/scratch_owner.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <signal.h>

namespace folium::db::testing {

std::string backendName(Backend backend) {
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

void ensureQtApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "folium-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

namespace {

// The server whose state folder the variable `variable` names.
bool serverOf(const char* variable, ConnectionString* cs, QString* error) {
    const QString dir = qEnvironmentVariable(variable);
    if (dir.isEmpty()) {
        *error = QStringLiteral("%1 is not set: start scripts/pg-test-server.sh start DIR "
                                "and run with %1=DIR (ctest does this for tests marked DB)")
                     .arg(QLatin1String(variable));
        return false;
    }
    QFile file(dir + QStringLiteral("/port"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no PostgreSQL test server: %1 is missing").arg(file.fileName());
        return false;
    }
    bool ok = false;
    const int port = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("bad port in %1").arg(file.fileName());
        return false;
    }
    *cs = ConnectionString::postgres(QStringLiteral("127.0.0.1"), port, QStringLiteral("postgres"), QString(),
                                     QStringLiteral("postgres"));
    return true;
}

}  // namespace

bool testServer(ConnectionString* cs, QString* error) { return serverOf("FOLIUM_PG_DIR", cs, error); }

bool secondServer(ConnectionString* cs, QString* error) { return serverOf("FOLIUM_PG2_DIR", cs, error); }

QString ownerLoginPassword() {
    static const QString password = [] {
        QString made;
        for (int i = 0; i < 24; ++i) made += QLatin1Char("abcdefghijkmnpqrstuvwxyz23456789"[QRandomGenerator::system()->bounded(32)]);
        return made;
    }();
    return password;
}

ConnectionString handToOwnerLogin(Database& library, const QString& name) {
    createStaffLogin(library, name, ownerLoginPassword());
    ConnectionString cs = library.connectionString();
    cs.user = name;
    cs.password = ownerLoginPassword();
    return cs;
}

void makeStaffLoginFor(Database& server, const QString& library) {
    dropStaffLoginOf(server, library);
    server.execute(QStringLiteral("create role %1 login").arg(quotedAnyName(staffLoginName(library))));
}

void dropStaffLoginOf(Database& server, const QString& library) {
    server.execute(QStringLiteral("drop role if exists %1").arg(quotedAnyName(staffLoginName(library))));
}

void workOnLibraryTables(Database& db) {
    db.execute(QStringLiteral("select pg_catalog.set_config('search_path', 'public', false)"));
}

std::unique_ptr<Database> openAsAdministrator(const ConnectionString& library) {
    ConnectionString cs = library;
    cs.user = QStringLiteral("postgres");
    cs.password.clear();
    QString error;
    // The administrator's own look: held to its own opening alone, as a restore's
    // connection is, so that it reaches whatever bears the name now.
    auto db = Database::openForRestore(cs, &error);
    if (!db) throw DbError(error);
    workOnLibraryTables(*db);
    return db;
}

namespace {

constexpr QLatin1StringView kTemplateFolderPrefix("folium-test-templates-");

// Removes the template folders that ended test processes of this machine left.
void removeFoldersOfEndedProcesses() {
    static const QRegularExpression name(
        QStringLiteral("^%1([0-9a-f]+)-([0-9]+)-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(kTemplateFolderPrefix)));
    const QFileInfoList folders = QDir(QDir::tempPath()).entryInfoList(
        {kTemplateFolderPrefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& folder : folders) {
        const QRegularExpressionMatch m = name.match(folder.fileName());
        if (m.hasMatch() && platform::removableLeftover(folder) &&
            platform::writerGone(m.captured(1), m.captured(2).toLongLong(), folder.lastModified()))
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

void fillSchema(Database& db, Schema schema) {
    if (schema == Schema::Tables) createSchema(db);
    else if (schema == Schema::Seeded) createDatabase(db, QString::fromUtf8(kTestLibraryName));
}

// Each schema is built once per test process, into a template that every test's
// database is copied from: building the tables for each test would cost more than the test.
// A SQLite test's database is made in the process's template folder as well.
// The templates go when the tests have run (a gtest environment's tear-down, still
// inside main, whatever the tests' outcome); a program that runs no gtest (a
// benchmark) removes its folder at exit. What a process left (killed, crashed, or
// a benchmark's server templates) the next test process takes away.
struct Templates {
    QTemporaryDir dir{QDir(QDir::tempPath()).filePath(QStringLiteral("%1%2-XXXXXX").arg(kTemplateFolderPrefix, platform::ownerTag()))};
    qint64 owner = QCoreApplication::applicationPid();
    QHash<int, QString> sqliteFiles;
    QHash<int, ConnectionString> servers;
    bool swept = false;
    std::unique_ptr<Database> admin;  // on the server's "postgres" database, kept for the whole run
};

Templates*& templatesInstance() {
    static Templates* t = nullptr;
    return t;
}

Templates& templates() {
    Templates*& t = templatesInstance();
    if (!t) {
        removeFoldersOfEndedProcesses();
        t = new Templates;
    }
    return *t;
}

// Drops the server's templates and removes the template folder. Only the process
// that made them does: a forked child's copy of them is its parent's.
void releaseTemplates() {
    Templates*& t = templatesInstance();
    if (!t || t->owner != QCoreApplication::applicationPid()) return;
    for (const ConnectionString& cs : std::as_const(t->servers)) {
        ConnectionString server = cs;
        server.database = QStringLiteral("postgres");
        QString error;
        if (!t->admin) t->admin = Database::open(server, &error);
        if (!t->admin) break;
        try {
            // The names are made from digits and letters only.
            t->admin->execute(QStringLiteral("drop database if exists \"%1\" with (force)").arg(cs.database));
            t->admin->execute(QStringLiteral("drop role if exists \"%1\"").arg(staffLoginName(cs.database)));
        } catch (const DbError&) {
        }
    }
    delete t;  // the folder with it
    t = nullptr;
}

class ReleaseTemplates : public ::testing::Environment {
public:
    void TearDown() override { releaseTemplates(); }
};
[[maybe_unused]] ::testing::Environment* const kReleaseTemplates =
    ::testing::AddGlobalTestEnvironment(new ReleaseTemplates);

// A program that runs no gtest (a benchmark) removes the folder at exit. Its
// server templates stay for the next test process to drop: at exit the
// connections can no longer run a statement (their per-thread caches are gone).
void removeFolderAtExit() {
    Templates*& t = templatesInstance();
    if (!t || t->owner != QCoreApplication::applicationPid()) return;
    (void)t->admin.release();
    delete t;
    t = nullptr;
}

void registerFolderRemovalAtExit() {
    static const bool registered = std::atexit(removeFolderAtExit) == 0;
    Q_UNUSED(registered);
}

Database* admin(const ConnectionString& server, QString* error) {
    Templates& t = templates();
    if (!t.admin) t.admin = Database::open(server, error);
    return t.admin.get();
}

void dropDatabasesOfEndedProcesses(const ConnectionString& server) {
    static const QRegularExpression ours(QStringLiteral("^folium_(template|test)_([0-9]+)_[0-9]+$"));
    QString error;
    auto admin = Database::open(server, &error);
    if (!admin) return;
    try {
        const ResultTable names = admin->select(QStringLiteral("select datname from pg_database"));
        for (const QVariantList& row : names.rows) {
            const QString name = row[0].toString();
            const QRegularExpressionMatch m = ours.match(name);
            if (!m.hasMatch()) continue;
            const qint64 pid = m.captured(2).toLongLong();
            if (pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
            if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
            ConnectionString stale = server;
            stale.database = name;
            dropServerDatabase(stale, nullptr);
        }
        // The templates' owner logins, once their databases are gone.
        static const QRegularExpression owners(QStringLiteral("^folium_(template|test)_([0-9]+)_[0-9]+_staff$"));
        const ResultTable roles = admin->select(QStringLiteral("select rolname from pg_roles"));
        for (const QVariantList& row : roles.rows) {
            const QString name = row[0].toString();
            const QRegularExpressionMatch m = owners.match(name);
            if (!m.hasMatch()) continue;
            const qint64 pid = m.captured(2).toLongLong();
            if (pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
            if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
            try {
                // The name is made from digits and letters only.
                admin->execute(QStringLiteral("drop role if exists \"%1\"").arg(name));
            } catch (const DbError&) {
            }
        }
    } catch (const DbError&) {
    }
}

bool sqliteTemplate(Schema schema, QString* file, QString* error) {
    Templates& t = templates();
    const int key = int(schema);
    if (!t.sqliteFiles.contains(key)) {
        const QString path = t.dir.filePath(QStringLiteral("template_%1.db").arg(key));
        QFile::remove(path);  // what an earlier, failed try left
        {
            auto db = Database::open(ConnectionString::sqlite(path), error);
            if (!db) return false;
            try {
                fillSchema(*db, schema);
                db->execute(QStringLiteral("pragma wal_checkpoint(truncate)"));
            } catch (const DbError& e) {
                *error = QStringLiteral("creating the schema failed: ") + e.message();
                return false;
            }
        }
        t.sqliteFiles.insert(key, path);  // only a finished template: a later test tries again
        registerFolderRemovalAtExit();
    }
    *file = t.sqliteFiles.value(key);
    return true;
}

// What an earlier, failed try of this process left under the name.
void dropRoleIfThere(Database& db, const QString& name) {
    // The name is made from digits and letters only.
    db.execute(QStringLiteral("drop role if exists \"%1\"").arg(name));
}

bool serverTemplate(const ConnectionString& server, Schema schema, QString* name, QString* error) {
    Templates& t = templates();
    const int key = int(schema);
    if (!t.swept) {
        t.swept = true;
        dropDatabasesOfEndedProcesses(server);
    }
    if (!t.servers.contains(key)) {
        ConnectionString cs = server;
        cs.database = QStringLiteral("folium_template_%1_%2").arg(QCoreApplication::applicationPid()).arg(key);
        dropServerDatabase(cs, nullptr);
        if (!createServerDatabase(cs, error)) return false;
        {
            auto db = Database::open(cs, error);
            if (!db) return false;
            try {
                // Filled by the server's administrator in a database it has just made,
                // then given to a login of a staff login's rights, as the server
                // utility makes a library: every copy is that login's.
                workOnLibraryTables(*db);
                fillSchema(*db, schema);
                dropRoleIfThere(*db, staffLoginName(cs.database));
                handToOwnerLogin(*db, staffLoginName(cs.database));
            } catch (const DbError& e) {
                *error = QStringLiteral("creating the schema failed: ") + e.message();
                return false;
            }
        }
        t.servers.insert(key, cs);  // only a finished template: a later test tries again
        registerFolderRemovalAtExit();
    }
    *name = t.servers.value(key).database;
    return true;
}

}  // namespace

std::unique_ptr<TestDatabase> TestDatabase::create(Backend backend, Schema schema, QString* error, bool asAdministrator) {
    ensureQtApplication();
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    if (backend == Backend::SQLite) {
        // In the process's template folder: what a run killed in the middle of a test
        // left goes with that folder at the next run, wherever the test had come to.
        const Templates& shared = templates();
        t->m_dir = shared.dir.isValid() ? std::make_unique<QTemporaryDir>(shared.dir.filePath(QStringLiteral("test-XXXXXX")))
                                        : std::make_unique<QTemporaryDir>();
        QString source;
        if (!t->m_dir->isValid()) {
            *error = QStringLiteral("cannot make a temporary folder");
            return nullptr;
        }
        if (!sqliteTemplate(schema, &source, error)) return nullptr;
        t->m_cs = ConnectionString::sqlite(t->m_dir->filePath(QStringLiteral("folium.db")));
        if (!QFile::copy(source, t->m_cs.database)) {
            *error = QStringLiteral("cannot copy the template database");
            return nullptr;
        }
        QFile::setPermissions(t->m_cs.database, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        ConnectionString server;
        if (!testServer(&server, error)) return nullptr;
        QString source;
        if (!serverTemplate(server, schema, &source, error)) return nullptr;
        static QAtomicInt counter;
        t->m_cs = server;
        t->m_cs.database = QStringLiteral("folium_test_%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(counter.fetchAndAddRelaxed(1) + 1);
        Database* server_ = admin(server, error);
        if (!server_) return nullptr;
        try {
            // The names are made above from digits and letters only.
            server_->execute(QStringLiteral("drop database if exists \"%1\" with (force)").arg(t->m_cs.database));
            server_->execute(QStringLiteral("create database \"%1\" template \"%2\" owner \"%3\"")
                                 .arg(t->m_cs.database, source, staffLoginName(source)));
        } catch (const DbError& e) {
            *error = QStringLiteral("cannot create the test database: ") + e.message();
            return nullptr;
        }
        // A copy of the template grants the template's terminals' role: like every
        // library, it is given one of its own, which takes the server's administrator.
        if (schema != Schema::None) {
            try {
                auto administrator = openAsAdministrator(t->m_cs);
                if (takeOwnTerminalsRole(*administrator)) t->m_terminalsRole = terminalsRole(*administrator);
            } catch (const DbError& e) {
                *error = QStringLiteral("cannot give the test database its terminals' role: ") + e.message();
                return nullptr;
            }
        }
        // Its owner is a login of a staff login's rights and of this copy alone, as
        // every library is its own staff login's: a login that owned the template and
        // every copy would be fit to be none's staff login.
        try {
            auto administrator = openAsAdministrator(t->m_cs);
            dropRoleIfThere(*administrator, staffLoginName(t->m_cs.database));
            handToOwnerLogin(*administrator, staffLoginName(t->m_cs.database));
        } catch (const DbError& e) {
            *error = QStringLiteral("cannot give the test database its own owner: ") + e.message();
            return nullptr;
        }
        if (asAdministrator) {
            try {
                t->m_db = openAsAdministrator(t->m_cs);
            } catch (const DbError& e) {
                *error = e.message();
                return nullptr;
            }
            return t;
        }
        // The tests work in it as its owner.
        t->m_cs.user = staffLoginName(t->m_cs.database);
        t->m_cs.password = ownerLoginPassword();
    }
    t->m_db = Database::open(t->m_cs, error);
    if (!t->m_db) return nullptr;
    return t;
}

TestDatabase::~TestDatabase() {
    m_db.reset();
    m_administrator.reset();
    if (!m_cs.isPostgres()) return;
    QString error;
    ConnectionString serverCs = m_cs;
    serverCs.database = QStringLiteral("postgres");
    serverCs.user = QStringLiteral("postgres");
    serverCs.password.clear();
    // A database that outlived the templates (kept until exit) makes none anew.
    std::unique_ptr<Database> own;
    Database* server = nullptr;
    if (templatesInstance()) {
        server = admin(serverCs, &error);
    } else {
        own = Database::open(serverCs, &error);
        server = own.get();
    }
    if (server) {
        try {
            server->execute(QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_cs.database));
            // Its own owner's login, made with it (the names are made from digits and letters only).
            server->execute(QStringLiteral("drop role if exists \"%1\"").arg(staffLoginName(m_cs.database)));
            if (!m_terminalsRole.isEmpty())
                server->execute(
                    server->scalar(QStringLiteral("select format('drop role if exists %I', cast(? as text))"), {m_terminalsRole})
                        .toString());
        } catch (const DbError&) {
        }
    }
}

std::unique_ptr<Database> TestDatabase::openAnother() {
    QString error;
    auto db = Database::open(m_cs, &error);
    if (!db) throw DbError(error);
    return db;
}

Database& TestDatabase::administrator() {
    if (!m_cs.isPostgres()) throw DbError(QStringLiteral("the embedded database has no administrator"));
    if (!m_administrator) m_administrator = openAsAdministrator(m_cs);
    return *m_administrator;
}

void DbTest::SetUp() {
    QString error;
    m_test = TestDatabase::create(GetParam(), schema(), &error, playsAdministrator());
    if (!m_test) GTEST_FAIL() << backendName(GetParam()) << " test database: " << error.toStdString();
}

void DbTest::TearDown() { m_test.reset(); }

TestDatabase& DbTest::testDatabase() {
    if (!m_test) throw std::runtime_error(backendName(GetParam()) + " test database: none was made");
    return *m_test;
}

QStringList DbTest::columnsOf(const QString& table) {
    QStringList names;
    for (const QString& c : db().select(QStringLiteral("select * from %1").arg(table)).columns) names << c.toLower();
    return names;
}

void writeAsOlderVersion(Database& db, const QString& sql, const QVariantList& binds) {
    QSqlQuery q(db.sql());
    if (!q.prepare(sql)) throw DbError(q.lastError().text(), sql);
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, toDbValue(binds[i]));
    if (!q.exec()) throw DbError(q.lastError().text(), sql);
}

void writeNamingNothing(Database& db, const QString& sql, const QVariantList& binds) {
    if (db.kind() == Kind::PostgreSQL) {
        // Its triggers, the references' among them, not fired for a session of the
        // server's administrator, which alone may.
        const auto administrator = openAsAdministrator(db.connectionString());
        administrator->execute(QStringLiteral("set session_replication_role = replica"));
        administrator->execute(sql, binds);
        return;
    }
    // SQLite: the connection's references off, and the triggers that keep a reference
    // (the order lines', named fk_...) away for the statement.
    const ResultTable kept = db.select(QStringLiteral(
        "select name, sql from sqlite_master where type = 'trigger' and name like 'fk\\_%' escape '\\'"));
    db.execute(QStringLiteral("pragma foreign_keys=off"));
    for (const QVariantList& t : kept.rows) db.execute(QStringLiteral("drop trigger \"%1\"").arg(t[0].toString()));
    const auto restore = [&] {
        for (const QVariantList& t : kept.rows) db.execute(t[1].toString());
        db.execute(QStringLiteral("pragma foreign_keys=on"));
    };
    try {
        db.execute(sql, binds);
    } catch (const DbError&) {
        restore();
        throw;
    }
    restore();
}

}  // namespace folium::db::testing
