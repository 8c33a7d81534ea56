// The maintenance access code: a new database starts with 486029318465, kept as a
// hash; a code stored in its place is the one asked for from then on.

#include "common/auth/maintenance_code.h"

#include "common/auth/password_hash.h"
#include "common/db/testing/test_database.h"

#include <atomic>
#include <thread>

namespace folium::auth {
namespace {

using db::testing::DbTest;

class MaintenanceCodeTest : public DbTest {};

TEST_P(MaintenanceCodeTest, StartsWithTheBuiltInCodeKeptAsAHash) {
    const QString stored =
        db().scalar("select value from folium_info where name='maintenance_code'").toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains("486029318465"));
    EXPECT_TRUE(maintenanceCodeMatches(db(), "486029318465"));
    for (const char* wrong : {"", "486029318466", " 486029318465", "486029318465 ", "48602931846"})
        EXPECT_FALSE(maintenanceCodeMatches(db(), QString::fromLatin1(wrong))) << wrong;
}

TEST_P(MaintenanceCodeTest, AnotherStoredCodeReplacesIt) {
    db().execute("update folium_info set value=? where name='maintenance_code'", {hashPassword("773311")});
    EXPECT_TRUE(maintenanceCodeMatches(db(), "773311"));
    EXPECT_FALSE(maintenanceCodeMatches(db(), "486029318465"));
    // A database whose row went missing has the starting code.
    db().execute("delete from folium_info where name='maintenance_code'");
    EXPECT_TRUE(maintenanceCodeMatches(db(), "486029318465"));
}

// The administrator's new code: the old code first, the new one at least six
// characters and typed twice alike; only then is it kept, as a hash, and asked
// for from then on, by every connection.
TEST_P(MaintenanceCodeTest, AnAdministratorSetsTheLibrarysOwnCode) {
    const struct {
        const char* oldCode;
        const char* newCode;
        const char* repeated;
        CodeChange answer;
    } refused[] = {
        {"486029318466", "library1", "library1", CodeChange::WrongOldCode},
        {"", "library1", "library1", CodeChange::WrongOldCode},
        {"486029318465", "12345", "12345", CodeChange::TooShort},
        {"486029318465", "library1", "library2", CodeChange::NotRepeated},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(changeMaintenanceCode(db(), QString::fromLatin1(c.oldCode), QString::fromLatin1(c.newCode),
                                        QString::fromLatin1(c.repeated)),
                  c.answer)
            << c.oldCode << " " << c.newCode;
        EXPECT_TRUE(maintenanceCodeMatches(db(), "486029318465"));
    }

    EXPECT_EQ(changeMaintenanceCode(db(), "486029318465", "图书馆 2026", "图书馆 2026"), CodeChange::Changed);
    auto other = testDatabase().openAnother();
    EXPECT_TRUE(maintenanceCodeMatches(*other, "图书馆 2026"));
    EXPECT_FALSE(maintenanceCodeMatches(*other, "486029318465"));
    const QString stored = db().scalar("select value from folium_info where name='maintenance_code'").toString();
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_FALSE(stored.contains("2026"));
    EXPECT_EQ(db().scalar("select count(*) from folium_info where name='maintenance_code'").toInt(), 1);

    // A database without the row (older than the setting) takes a new code too.
    db().execute("delete from folium_info where name='maintenance_code'");
    EXPECT_EQ(changeMaintenanceCode(db(), "486029318465", "second-code", "second-code"), CodeChange::Changed);
    EXPECT_TRUE(maintenanceCodeMatches(db(), "second-code"));
}

// Two workstations change the code at once, both typing the code stored before:
// one new code is stored, the other is refused as a wrong old code.
TEST_P(MaintenanceCodeTest, TwoWorkstationsChangingAtOnceStoreOneCode) {
    std::atomic<int> ready{0};
    CodeChange answers[2] = {CodeChange::TooShort, CodeChange::TooShort};
    QString failures[2];
    auto desk = [&](int w) {
        QString error;
        auto conn = db::Database::open(testDatabase().connectionString(), &error);
        if (!conn) {
            failures[w] = error;
            ++ready;
            return;
        }
        ++ready;
        while (ready < 2) std::this_thread::yield();
        const QString code = QStringLiteral("desk-code-%1").arg(w);
        try {
            answers[w] = changeMaintenanceCode(*conn, "486029318465", code, code);
        } catch (const std::exception& e) {
            failures[w] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(desk, 0), b(desk, 1);
    a.join();
    b.join();
    ASSERT_TRUE(failures[0].isEmpty() && failures[1].isEmpty()) << failures[0].toStdString() << failures[1].toStdString();
    const int changed = int(answers[0] == CodeChange::Changed) + int(answers[1] == CodeChange::Changed);
    EXPECT_EQ(changed, 1);
    const int winner = answers[0] == CodeChange::Changed ? 0 : 1;
    EXPECT_EQ(answers[1 - winner], CodeChange::WrongOldCode);
    EXPECT_TRUE(maintenanceCodeMatches(db(), QStringLiteral("desk-code-%1").arg(winner)));
}

FOLIUM_DB_TEST_BACKENDS(MaintenanceCodeTest);

}  // namespace
}  // namespace folium::auth
