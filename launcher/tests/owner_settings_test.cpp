// What a library's owner sets for every session of its database (alter database
// ... set) reaches none of the programs' sessions: the settings tool makes a
// terminal's login with the administrator's login whatever the owner set, and the
// staff's and the terminal's sessions run as the programs need them.

#include "launcher/session/settings_tool.h"
#include "test_support.h"

#include "common/db/database.h"
#include "common/db/logins/login_names.h"
#include "common/db/testing/test_database.h"
#include "search/catalogue/catalogue_search.h"
#include "search/catalogue/search_connection.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

class OwnerSettingsTest : public db::testing::DbTest {};

TEST_P(OwnerSettingsTest, TheOwnersDatabaseSettingsReachNoSessionOfThePrograms) {
    if (isSqlite()) return;
    testing::TestMachine machine;
    db().execute("insert into sm (kzh,sm,lx) values ('1','红楼梦','中文图书')");
    db().execute("insert into scxx (tmh,kzh,zt) values ('0000001','1','馆藏')");
    const db::ConnectionString library = testDatabase().connectionString();
    // As the library's owner may.
    const auto set = [&](const char* setting) {
        db().execute(QStringLiteral("alter database \"%1\" set %2").arg(library.database, QString::fromLatin1(setting)));
    };
    set("default_transaction_read_only = on");

    // The settings tool's 保存 with the administrator's login.
    QString why;
    const std::optional<db::SearchLogin> login = terminalsLogin(administrator().connectionString(), &why);
    ASSERT_TRUE(login) << why.toStdString();
    const auto dropLogin = qScopeGuard([&] { dropSearchLogins(administrator().connectionString(), {login->name}); });

    for (const char* setting : {"statement_timeout = '1ms'", "lock_timeout = '1ms'",
                                "default_transaction_isolation = 'serializable'", "check_function_bodies = off",
                                "gin_fuzzy_search_limit = 1"})
        set(setting);

    // A staff session writes, read committed, with no timeout of the owner's.
    auto staff = db::Database::open(library, &why);
    ASSERT_TRUE(staff) << why.toStdString();
    EXPECT_EQ(staff->execute("update scxx set zt='借出' where tmh='0000001'"), 1);
    EXPECT_EQ(staff->scalar("show transaction_isolation").toString(), QStringLiteral("read committed"));
    EXPECT_EQ(staff->scalar("show statement_timeout").toString(), QStringLiteral("0"));
    EXPECT_EQ(staff->scalar("show check_function_bodies").toString(), QStringLiteral("on"));
    EXPECT_EQ(staff->scalar("show gin_fuzzy_search_limit").toString(), QStringLiteral("0"));

    // The terminal's session with the login made: read-only, and it searches.
    db::ConnectionString terminalCs = library;
    terminalCs.user = login->name;
    terminalCs.password = login->password;
    auto terminal = search::openSearchDatabase(terminalCs, &why);
    ASSERT_TRUE(terminal) << why.toStdString();
    EXPECT_EQ(terminal->scalar("show transaction_read_only").toString(), QStringLiteral("on"));
    EXPECT_EQ(search::searchTitles(*terminal, search::SearchOption::Barcode, QStringLiteral("0000001"),
                                   QString::fromUtf8(search::kAllTypes))
                  .rowCount(),
              1);
}

FOLIUM_DB_TEST_BACKENDS(OwnerSettingsTest);

}  // namespace
}  // namespace folium::launcher
