/*
 * Runs a private PostgreSQL server through scripts/pg-test-server.sh, keeping the server's state
 * in a temporary folder that the object owns. start runs the script's start action and reads back
 * the port the script wrote into that folder. Later actions (halt, resume, and stop from the
 * destructor) pass the same folder, so the script finds the same server. createLibrary and
 * addAccessRule work on the server through connections made from connectionString(). Failures come
 * back as text and are not thrown; an empty string means the action was done.
 */
#include "common/db/testing/own_server.h"

#include "common/db/database.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/terminal/search_role.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/second_host.h"
#include "common/db/testing/test_database.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

namespace folium::db::testing {

OwnServer::OwnServer() { start({QStringLiteral("start")}); }

OwnServer::OwnServer(int port) { start({QStringLiteral("start"), QString::number(port)}); }

void OwnServer::start(const QStringList& arguments) {
    ensureQtApplication();
    if (!m_state.isValid()) {
        m_error = QStringLiteral("no temporary folder for the server's state");
        return;
    }
    m_error = script(arguments);
    if (!m_error.isEmpty()) return;
    QFile port(m_state.filePath(QStringLiteral("port")));
    // A missing file leaves m_port at 0, and so does text that is not a number; the next line
    // turns either case into the error.
    if (port.open(QIODevice::ReadOnly)) m_port = QString::fromUtf8(port.readAll()).trimmed().toInt();
    if (m_port <= 0) m_error = QStringLiteral("the server wrote no port");
}

OwnServer::~OwnServer() {
    // Members are destroyed after this body, so the state folder still exists while the script
    // stops the server in it. A failed start that did run the script is still stopped here.
    if (m_state.isValid()) script({QStringLiteral("stop")});
}

// The script's variables are set in this process's environment. The child inherits them, and so
// does every later process the test starts.
QString OwnServer::script(const QStringList& arguments) {
    const QString source = qEnvironmentVariable("FOLIUM_SOURCE_DIR");
    if (source.isEmpty()) return QStringLiteral("FOLIUM_SOURCE_DIR is not set");
    // A server of its own, standing for one machine: no second host.
    qputenv("FOLIUM_PG_NO_NETNS", "1");
    // A commit is durable across a crash, as on a library's server.
    qputenv("FOLIUM_PG_DURABLE", "1");
    // The action comes first, then the state folder, then the rest: {"start", "5433"} runs the
    // script as "start <folder> 5433". `arguments` must not be empty.
    QStringList command{source + QStringLiteral("/scripts/pg-test-server.sh"), arguments.first(), m_state.path()};
    command += arguments.mid(1);
    return runCommand(command);
}

ConnectionString OwnServer::connectionString(const QString& database) const {
    ConnectionString cs;
    cs.driver = QStringLiteral("postgres");
    cs.host = QStringLiteral("127.0.0.1");
    cs.port = m_port;
    cs.user = QStringLiteral("postgres");
    cs.database = database;
    // Only "postgres" is reached as the superuser; every other database is reached as its
    // library's staff login.
    if (database != QLatin1String("postgres")) {
        cs.user = staffLoginName(database);
        cs.password = ownerLoginPassword();
    }
    return cs;
}

QString OwnServer::halt(Mode mode) {
    return script({QStringLiteral("halt"), mode == Fast ? QStringLiteral("fast") : QStringLiteral("immediate")});
}

QString OwnServer::resume() { return script({QStringLiteral("resume")}); }

QString OwnServer::createLibrary(const QString& name, const QString& restoreOf) {
    QString error;
    // With restoreOf set, the login of the library being restored owns the new database, so a
    // restore's working copies share that library's owner.
    const QString owner = staffLoginName(restoreOf.isEmpty() ? name : restoreOf);
    {
        // The superuser connection lives only in this block, so it is closed before the owner's
        // connection to the new database opens.
        auto server = Database::open(connectionString(), &error);
        if (!server) return error;
        try {
            // The role is made only when absent. A second library for the same owner (a restore
            // copy) reuses it and keeps its password.
            if (!roleExists(*server, owner))
                executeRoleStatement(*server, QStringLiteral("create role %1 login nosuperuser nocreatedb nocreaterole "
                                                             "noreplication nobypassrls password %2")
                                                  .arg(quotedAnyName(owner),
                                                       verifierLiteral(scramVerifier(*server, owner, ownerLoginPassword()))));
            server->execute(QStringLiteral("create database %1 owner %2").arg(quotedAnyName(name), quotedAnyName(owner)));
            // The terminals' role, which the owner may not make itself.
            server->execute(QStringLiteral("create role %1 nologin").arg(quotedAnyName(terminalsRoleName(name))));
        } catch (const DbError& e) {
            return e.message();
        }
    }
    // The tables and seed rows are made by the owner's own connection, so the owner also owns
    // them.
    ConnectionString asOwner = connectionString(name);
    asOwner.user = owner;
    auto library = Database::open(asOwner, &error);
    if (!library) return error;
    try {
        createDatabase(*library, QString::fromUtf8(kTestLibraryName));
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

QString OwnServer::addAccessRule(const QString& rule) {
    // The script writes the cluster's folder path into the "cluster" file; pg_hba.conf lies under
    // its data folder.
    QFile clusterName(m_state.filePath(QStringLiteral("cluster")));
    if (!clusterName.open(QIODevice::ReadOnly)) return QStringLiteral("the server wrote no cluster folder");
    QFile rules(QString::fromUtf8(clusterName.readAll()).trimmed() + QStringLiteral("/data/pg_hba.conf"));
    if (!rules.open(QIODevice::ReadWrite)) return rules.errorString();
    const QByteArray earlier = rules.readAll();
    // PostgreSQL applies the first matching line of pg_hba.conf, so the rule goes at the head. The
    // new text is the old text plus the rule, so writing from offset 0 covers the whole old file
    // and leaves no stale tail.
    if (!rules.seek(0) || rules.write(rule.toUtf8() + '\n' + earlier) < 0 || !rules.flush()) return rules.errorString();
    rules.close();
    // A new session is forked by the server with the rules it has read last, and
    // the time it read them.
    const auto readAt = [this](QString* error) -> QString {
        // Each reading uses a fresh connection, because a new session carries the rules and load
        // time the server read last. An empty result means the open failed and `error` says why.
        auto server = Database::open(connectionString(), error);
        return server ? server->scalar(QStringLiteral("select cast(pg_conf_load_time() as text)")).toString() : QString();
    };
    QString error;
    const QString before = readAt(&error);
    if (before.isEmpty()) return error;
    {
        auto server = Database::open(connectionString(), &error);
        if (!server) return error;
        // pg_reload_conf only signals the server and returns at once, so the loop below waits for
        // the load time to change.
        server->scalar(QStringLiteral("select pg_reload_conf()"));
    }
    // 500 tries with a 20 ms pause is about ten seconds of sleeping, plus the time each connection
    // takes.
    for (int tries = 0; tries < 500; ++tries) {
        const QString now = readAt(&error);
        if (now.isEmpty()) return error;
        if (now != before) return {};
        QThread::msleep(20);
    }
    return QStringLiteral("the server did not read its access rules again");
}

}  // namespace folium::db::testing
