// A library made on a server under its working name (library_creation.h): no other
// login of the server connects to the working database while it is filled, and two
// libraries whose names begin alike are made at once, each whole. PostgreSQL only:
// the embedded database has no server.

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/setup/library_creation.h"
#include "common/db/testing/marked_names.h"
#include "common/db/testing/test_database.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace folium::db {
namespace {

class LibraryCreation : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureQtApplication();
        QString error;
        ASSERT_TRUE(testing::testServer(&server, &error)) << error.toStdString();
        marker = QStringLiteral("lcr%1x").arg(QCoreApplication::applicationPid());
        dropAll();
    }
    void TearDown() override { dropAll(); }

    std::unique_ptr<Database> admin() { return Database::open(server); }
    void dropAll() { testing::dropMarked(*admin(), marker); }
    ConnectionString library(const QString& name) const {
        ConnectionString cs = server;
        cs.database = name;
        return cs;
    }
    // What the library `name` holds: its one row, -1 when it cannot be read.
    int rowOf(const QString& name) {
        auto db = Database::open(library(name));
        return db ? db->scalar(QStringLiteral("select n from public.made")).toInt() : -1;
    }

    ConnectionString server;
    QString marker;
};

// Another login of the server, a plain one, tries the working database while the
// library is filled: refused from the database's making on.
TEST_F(LibraryCreation, NoOtherLoginConnectsWhileItIsFilled) {
    const QString name = marker + QStringLiteral("lib");
    ConnectionString other = library(creatingName(name));
    other.user = marker + QStringLiteral("other");
    admin()->execute(QStringLiteral("create role %1 login").arg(quotedAnyName(other.user)));
    bool connected = true;
    QString error;
    ASSERT_TRUE(createLibraryDatabase(
        library(name),
        [&](Database& db) {
            connected = Database::open(other) != nullptr;
            db.execute(QStringLiteral("create table made (n integer)"));
            db.execute(QStringLiteral("insert into made (n) values (1)"));
        },
        &error))
        << error.toStdString();
    EXPECT_FALSE(connected);
    EXPECT_EQ(rowOf(name), 1);
}

// Two names alike in their first 54 bytes (all the working name kept of them
// before): the second made while the first is filled, neither takes the other's
// working database for one left behind; both end whole.
TEST_F(LibraryCreation, TwoNamesThatBeginAlikeAreMadeAtOnce) {
    const QString common = marker + QString(54 - marker.size(), QLatin1Char('a'));
    const QString first = common + QStringLiteral("_one");
    const QString second = common + QStringLiteral("_two");
    std::promise<void> secondDone;
    std::shared_future<void> waited = secondDone.get_future().share();
    std::promise<void> firstFilling;
    bool firstMade = false;
    QString firstError;
    std::thread making([&] {
        firstMade = createLibraryDatabase(
            library(first),
            [&](Database& db) {
                db.execute(QStringLiteral("create table made (n integer)"));
                firstFilling.set_value();
                waited.wait();
                db.execute(QStringLiteral("insert into made (n) values (1)"));
            },
            &firstError);
    });
    firstFilling.get_future().wait();
    QString error;
    const bool secondMade = createLibraryDatabase(
        library(second),
        [](Database& db) {
            db.execute(QStringLiteral("create table made (n integer)"));
            db.execute(QStringLiteral("insert into made (n) values (2)"));
        },
        &error);
    secondDone.set_value();
    making.join();
    EXPECT_TRUE(secondMade) << error.toStdString();
    EXPECT_TRUE(firstMade) << firstError.toStdString();
    EXPECT_EQ(rowOf(first), 1);
    EXPECT_EQ(rowOf(second), 2);
}

}  // namespace
}  // namespace folium::db
