#include "db/testing/test_database.h"

#include "db/setup.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>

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

bool testServer(ConnectionString* cs, QString* error) {
    const QString dir = qEnvironmentVariable("FOLIUM_PG_DIR");
    if (dir.isEmpty()) {
        *error = QStringLiteral("FOLIUM_PG_DIR is not set: start scripts/pg-test-server.sh start DIR "
                                "and run with FOLIUM_PG_DIR=DIR (ctest does this for tests marked DB)");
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

std::unique_ptr<TestDatabase> TestDatabase::create(Backend backend, Schema schema, QString* error) {
    ensureQtApplication();
    std::unique_ptr<TestDatabase> t(new TestDatabase);
    if (backend == Backend::SQLite) {
        t->m_dir = std::make_unique<QTemporaryDir>();
        if (!t->m_dir->isValid()) {
            *error = QStringLiteral("cannot make a temporary folder");
            return nullptr;
        }
        t->m_cs = ConnectionString::sqlite(t->m_dir->filePath(QStringLiteral("folium.db")));
    } else {
        if (!testServer(&t->m_cs, error)) return nullptr;
        static QAtomicInt counter;
        t->m_cs.database = QStringLiteral("folium_test_%1_%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(counter.fetchAndAddRelaxed(1) + 1);
        dropServerDatabase(t->m_cs, nullptr);  // left over from a crashed run
        if (!createServerDatabase(t->m_cs, error)) return nullptr;
    }
    t->m_db = Database::open(t->m_cs, error);
    if (!t->m_db) return nullptr;
    try {
        if (schema == Schema::Tables) createSchema(*t->m_db);
        else if (schema == Schema::Seeded) createDatabase(*t->m_db, QString::fromUtf8(kTestLibraryName));
    } catch (const DbError& e) {
        *error = QStringLiteral("creating the schema failed: ") + e.message();
        return nullptr;
    }
    return t;
}

TestDatabase::~TestDatabase() {
    m_db.reset();
    if (m_cs.isPostgres()) dropServerDatabase(m_cs, nullptr);
}

std::unique_ptr<Database> TestDatabase::openAnother() {
    QString error;
    auto db = Database::open(m_cs, &error);
    if (!db) throw DbError(error);
    return db;
}

void DbTest::SetUp() {
    QString error;
    m_test = TestDatabase::create(GetParam(), schema(), &error);
    if (!m_test) GTEST_FAIL() << backendName(GetParam()) << " test database: " << error.toStdString();
}

void DbTest::TearDown() { m_test.reset(); }

}  // namespace folium::db::testing
