/*
 * Tests the embedded first-run steps without windows. Each fixture test gets a fresh temporary
 * folder, a database path in a data subfolder that does not exist yet, and a settings file path
 * published through the settings environment variable, which TearDown unsets so no later test
 * reads a leftover file. The tests cover creation with a hashed password and rights to every
 * program, settings that point at the file, files that are not ours, and the checks on typed
 * values.
 */
#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/setup/setup.h"
#include "common/firstrun/embedded_setup.h"
#include "common/launch/operator_lookup.h"
#include "common/settings/store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folium;

namespace {

class EmbeddedSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The data folder does not exist yet, so createEmbeddedDatabase has to make it.
        path = dir.filePath("data/folium.db");
        settingsFile = dir.filePath("etc/connect.conf");
        // Points settings reads and writes at the temporary file, not the machine's.
        qputenv(settings::kEnvironmentVariable, settingsFile.toUtf8());
    }
    void TearDown() override { qunsetenv(settings::kEnvironmentVariable); }

    QTemporaryDir dir;
    QString path;
    QString settingsFile;
    const firstrun::FirstOperator op{"admin", QString::fromUtf16(u"张三"), "s3cret pw"};
};

TEST_F(EmbeddedSetup, CreatesDatabaseWithOperatorWhoMayStartEveryProgram) {
    EXPECT_EQ(firstrun::inspectDatabase(path), firstrun::DatabaseFile::Missing);
    QString error;
    // The spaces around the name check that it is stored trimmed.
    ASSERT_TRUE(firstrun::createEmbeddedDatabase(path, QString::fromUtf16(u" 城南图书馆 "), op, &error))
        << error.toStdString();
    EXPECT_EQ(firstrun::inspectDatabase(path), firstrun::DatabaseFile::Ours);
    // No group is given, so neither the group nor others may read the file.
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    auto db = db::Database::open(db::ConnectionString::sqlite(path), &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db::libraryName(*db), QString::fromUtf16(u"城南图书馆"));

    const QString stored = db->scalar("select yhmm from \"user\" where dlm=?", {"admin"}).toString();
    EXPECT_TRUE(auth::isPasswordHash(stored));
    // The plain password must not appear in the stored value.
    EXPECT_FALSE(stored.contains("s3cret"));
    EXPECT_EQ(auth::checkPassword("s3cret pw", stored), auth::PasswordCheck::Accepted);

    // The first operator must be allowed to start each program listed.
    for (const char* program : {"zubo", "jimu", "vexa", "qiro", "yelk", "wopa", "gaxu", "quillset"})
        EXPECT_TRUE(launch::checkStart(*db, "admin", stored, program).allowed()) << program;
}

TEST_F(EmbeddedSetup, SettingsPointAtTheFile) {
    QString error;
    ASSERT_TRUE(firstrun::createEmbeddedDatabase(path, "L", op, &error));
    ASSERT_TRUE(firstrun::writeEmbeddedSettings(path, &error)) << error.toStdString();
    const settings::Settings s = settings::Settings::read();
    ASSERT_TRUE(s.exists());
    EXPECT_EQ(s.value(settings::kServer), path);
    EXPECT_FALSE(s.value(settings::kUser).isEmpty());
    db::ConnectionString cs;
    ASSERT_TRUE(db::ConnectionString::parse(s.value(settings::kConStr), &cs));
    EXPECT_EQ(cs, db::ConnectionString::sqlite(path));
}

TEST_F(EmbeddedSetup, ForeignFileIsLeftAlone) {
    QDir().mkpath(dir.filePath("data"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text instead of a database: opening or checking it fails, so the file is Unusable with
    // a reason.
    f.write("not a database at all, just some text that is long enough to be a header");
    f.close();
    QString why;
    EXPECT_EQ(firstrun::inspectDatabase(path, &why), firstrun::DatabaseFile::Unusable);
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(EmbeddedSetup, DatabaseWithAnInfoTableOfAnotherShapeIsUnusable) {
    QDir().mkpath(dir.filePath("data"));
    {
        QString error;
        auto db = db::Database::open(db::ConnectionString::sqlite(path), &error);
        ASSERT_TRUE(db) << error.toStdString();
        // A table with the info table's name but another shape makes the schema check throw, which
        // inspectDatabase turns into Unusable.
        db->execute(QStringLiteral("create table folium_info (x integer)"));
    }
    QString why;
    EXPECT_EQ(firstrun::inspectDatabase(path, &why), firstrun::DatabaseFile::Unusable);
    EXPECT_FALSE(why.isEmpty());
}

TEST(FirstRunValues, RefusesWhatCannotBeUsed) {
    struct Case { QString library; firstrun::FirstOperator op; QString repeat; bool ok; };
    // Only the first case is accepted; each other spoils one value: a blank library name, a blank
    // login, a blank name, a password of spaces only, or a repeat that differs.
    const Case cases[] = {
        {"L", {"a", "n", "p"}, "p", true},
        {" ", {"a", "n", "p"}, "p", false},
        {"L", {"", "n", "p"}, "p", false},
        {"L", {"a", "", "p"}, "p", false},
        {"L", {"a", "n", "  "}, "  ", false},
        {"L", {"a", "n", "p"}, "q", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstrun::validate(c.library, c.op, c.repeat).isEmpty(), c.ok)
            << c.library.toStdString() << "/" << c.op.login.toStdString();
}

}  // namespace
