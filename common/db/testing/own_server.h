#pragma once
// A PostgreSQL server of one test's own (scripts/pg-test-server.sh), which the test
// may stop and start again under its programs' open connections, as a nightly
// maintenance, a reboot or a crash does to a library's server; the shared test
// server never is.
//
//   OwnServer server;
//   if (!server.error().isEmpty()) FAIL() << server.error().toStdString();
//   auto db = Database::open(server.connectionString(), &e);
//   EXPECT_EQ(server.halt(OwnServer::Fast), QString());   // its sessions ended
//   ...
//   EXPECT_EQ(server.resume(), QString());                 // back on the same port
//
// Without a PostgreSQL installation error() says so. The server and its folders
// go with the object.

#include "common/db/connection/connection_string.h"

#include <QString>
#include <QTemporaryDir>

namespace folium::db::testing {

class OwnServer {
public:
    enum Mode { Fast, Immediate };
    OwnServer();
    // Another server (data of its own) on `port` of 127.0.0.1, where a halted one
    // listened: what a program reaching that address finds after a server was
    // replaced.
    explicit OwnServer(int port);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    QString error() const { return m_error; }
    // The connection to `database` on it (127.0.0.1): the superuser's to "postgres",
    // else the library's own owner's, its staff login (staffLoginName), which may do
    // no more than a staff login; its password is ownerLoginPassword() (test_database.h).
    ConnectionString connectionString(const QString& database = QStringLiteral("postgres")) const;

    // Each returns empty when done, else what went wrong.
    QString halt(Mode mode);
    QString resume();
    // A library's database (tables and seed rows) named `name`, made on it by its
    // owner, its staff login (made with it: a login owning two libraries is fit to be
    // neither's staff login), its terminals' role by the
    // superuser. With `restoreOf`, made and owned by that library's staff login
    // instead (made with it where not there yet), as a restore makes its working
    // copies of that library ("<restoreOf>_restoring", numbered), which a login may
    // own beside its library, or a library another server's restore will put in its
    // place.
    QString createLibrary(const QString& name, const QString& restoreOf = {});
    // Puts `rule` (a line of pg_hba.conf: "host \"x_restoring\" all 127.0.0.1/32 reject")
    // at the head of the server's access rules and has it read them again; returns
    // once new connections meet them.
    QString addAccessRule(const QString& rule);

    int port() const { return m_port; }

private:
    void start(const QStringList& arguments);
    QString script(const QStringList& arguments);
    QTemporaryDir m_state;
    int m_port = 0;
    QString m_error;
};

}  // namespace folium::db::testing
