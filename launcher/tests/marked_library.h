#pragma once
// A library of the test server under a name of this run's own: its name, its staff
// login and every database and role bearing this run's mark ("<prefix><pid>n…"),
// which are dropped before and after each test. PostgreSQL only.
//
//   class Leftovers : public testing::MarkedLibrary {
//   protected:
//       Leftovers() : MarkedLibrary("klo") {}
//   };

#include "launcher/session/server_utility.h"
#include "test_support.h"

#include "common/db/database.h"
#include "common/db/logins/staff_login.h"
#include "common/db/testing/marked_names.h"
#include "common/db/testing/test_database.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace folium::launcher::testing {

class MarkedLibrary : public ::testing::Test {
protected:
    // `prefix`: the mark's start, one of each test program's own.
    explicit MarkedLibrary(const char* prefix) : m_prefix(QString::fromLatin1(prefix)) {}

    void SetUp() override {
        ensureApp();
        QString error;
        ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
        marker = QStringLiteral("%1%2n").arg(m_prefix).arg(QCoreApplication::applicationPid());
        dropAll();
        library = server;
        library.database = marker + QStringLiteral("lib");
        staff = library;
        staff.user = db::staffLoginName(library.database);
        staff.password = QStringLiteral("馆员 secret 1");
    }
    void TearDown() override { dropAll(); }

    // The test server's database `database`, as its administrator.
    db::ConnectionString on(const QString& database) const {
        db::ConnectionString cs = server;
        cs.database = database;
        return cs;
    }
    std::unique_ptr<db::Database> admin() const { return db::Database::open(on(QStringLiteral("postgres"))); }
    // The server's databases and roles that bear this run's mark.
    QStringList databases() const { return db::testing::markedNames(*admin(), db::testing::Marked::Databases, marker); }
    QStringList roles() const { return db::testing::markedNames(*admin(), db::testing::Marked::Roles, marker); }
    void dropAll() { db::testing::dropMarked(*admin(), marker); }
    // The server utility's creation of the library 东城区图书馆 as its form runs it,
    // with the server login `cs` and the staff login's password `staff.password`.
    bool create(const db::ConnectionString& cs, QString* error) {
        ServerSession session;
        if (!connectServer(cs, &session, error)) return false;
        if (!databaseMayBeMade(session, error)) return false;
        return attachDatabase(session, QStringLiteral("东城区图书馆"), error, staff.password);
    }

    db::ConnectionString server, library, staff;
    QString marker;

private:
    QString m_prefix;
};

}  // namespace folium::launcher::testing
