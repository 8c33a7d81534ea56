#pragma once
// A library of the test server under a name of this run's own: its name, its staff
// login and every database and role bearing this run's mark ("<prefix><pid>n…"),
// which are dropped before and after each test. PostgreSQL only.
//
//   class Leftovers : public testing::MarkedLibrary {
//   protected:
//       Leftovers() : MarkedLibrary("klo") {}
//   };

#include "test_support.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/logins/staff_login.h"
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
    // The names in `column` of the server's `catalogue` that bear this run's mark.
    QStringList ours(const char* catalogue, const char* column) const {
        const db::ResultTable t = admin()->select(
            QStringLiteral("select %1 from %2 where starts_with(cast(%1 as text), ?) order by 1").arg(column, catalogue), {marker});
        QStringList out;
        for (const QVariantList& row : t.rows) out << row.value(0).toString();
        return out;
    }
    void dropAll() {
        auto a = admin();
        for (const QString& name : ours("pg_database", "datname"))
            a->execute(QStringLiteral("drop database %1 with (force)").arg(db::quotedAnyName(name)));
        for (const QString& name : ours("pg_roles", "rolname")) {
            a->execute(QStringLiteral("drop owned by %1").arg(db::quotedAnyName(name)));
            a->execute(QStringLiteral("drop role %1").arg(db::quotedAnyName(name)));
        }
    }

    db::ConnectionString server, library, staff;
    QString marker;

private:
    QString m_prefix;
};

}  // namespace folium::launcher::testing
