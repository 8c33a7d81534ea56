/*
 * Checks, on each backend the macro registers, that openExisting returns a working connection with
 * an empty error for a database that exists, and refuses a missing one. For SQLite, the refusal
 * names the missing path in Chinese and creates nothing in the folder.
 */
#include "common/db/open_existing.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace folium::db {
namespace {

class OpenExistingTest : public testing::DbTest {
protected:
    // No tables are made, since only the connection itself is tested.
    testing::Schema schema() const override { return testing::Schema::None; }
};

TEST_P(OpenExistingTest, OpensADatabaseThatIsThere) {
    QString error;
    auto conn = openExisting(testDatabase().connectionString(), &error);
    ASSERT_TRUE(conn) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(conn->scalar("select 1 + 1").toInt(), 2);
}

TEST_P(OpenExistingTest, AMissingDatabaseFailsWithoutLeavingAFileBehind) {
    QTemporaryDir dir;
    ConnectionString cs = testDatabase().connectionString();
    const QString missing = dir.filePath(QStringLiteral("缺少.db"));
    // SQLite gets a file path inside the empty temporary folder; other backends get a database
    // name that is taken not to exist.
    cs.database = isSqlite() ? missing : QStringLiteral("folium_no_such_database");
    QString error;
    EXPECT_FALSE(openExisting(cs, &error));
    if (isSqlite()) {
        EXPECT_EQ(error, QStringLiteral("数据库文件不存在：") + missing);
        EXPECT_FALSE(QFileInfo::exists(missing));
        // The folder must stay empty, so a failed open may leave no file of any kind behind.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
        // A folder is no database file either; the message is optional.
        EXPECT_FALSE(openExisting(ConnectionString::sqlite(dir.path())));
    } else {
        // The server says why; the file rule is SQLite's only.
        EXPECT_FALSE(error.isEmpty());
        // A server's own reason must not carry SQLite's missing-file wording.
        EXPECT_FALSE(error.startsWith(QStringLiteral("数据库文件不存在")));
    }
}

FOLIUM_DB_TEST_BACKENDS(OpenExistingTest);

}  // namespace
}  // namespace folium::db
