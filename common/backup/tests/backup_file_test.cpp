// The backup file's header: what counts as a backup of ours; and the backup
// written only at its name.

#include "common/backup/backup.h"
#include "common/backup/backup_file.h"
#include "common/db/database.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"
#include "common/settings/tests/other_user.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace folium::backup {
namespace {

// Each test gets a fresh temporary folder, and every helper names its files inside it, so the
// cases never see each other's files.
class BackupFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Uses EXPECT rather than ASSERT because gtest's ASSERT only works in functions returning
    // void. A file that fails to open yields an empty array and a recorded failure.
    QByteArray read(const QString& name) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // A backup of the bytes `payload`.
    QByteArray backupOf(const QByteArray& payload) {
        // Rewrites both the payload file and ok.bak on every call, so a later call replaces the
        // earlier backup at the same name.
        write(QStringLiteral("payload"), payload);
        BackupHeader h;
        h.kind = db::Kind::PostgreSQL;
        h.schemaVersion = 3;
        // A fixed creation time keeps the header's bytes exact, so the prefix checked in
        // HeaderRoundTripAndPayload can be compared literally.
        h.created = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
        QString error;
        EXPECT_TRUE(writeBackupFile(path(QStringLiteral("ok.bak")), h, path(QStringLiteral("payload")), &error)) << error.toStdString();
        return read(QStringLiteral("ok.bak"));
    }
    QTemporaryDir dir;
};

TEST_F(BackupFile, HeaderRoundTripAndPayload) {
    // The 23 bytes are the literal's 22 characters plus its terminating zero. The payload
    // therefore ends in a NUL byte and holds a "\n\n" of its own, which must not be taken for the
    // header's end.
    const QByteArray payload("PGDMP\x01\x02 binary \n\n data", 23);
    const QByteArray bytes = backupOf(payload);
    // The header is a magic line, then key=value lines with the creation time to the second, then
    // a blank line. The payload follows byte for byte with nothing after it.
    EXPECT_TRUE(bytes.startsWith("FOLIUM-BACKUP 1\nkind=postgres\nschema_version=3\ncreated=2026-12-13T12:00:00\n"));
    EXPECT_TRUE(bytes.endsWith(payload));

    QString error;
    const auto h = readBackupHeader(path(QStringLiteral("ok.bak")), &error);
    ASSERT_TRUE(h) << error.toStdString();
    EXPECT_EQ(h->kind, db::Kind::PostgreSQL);
    EXPECT_EQ(h->schemaVersion, 3);
    // 23 here, the terminating zero counted, so the size covers binary payloads and is not cut at
    // the first NUL.
    EXPECT_EQ(h->payloadSize, payload.size());
    ASSERT_TRUE(extractPayload(path(QStringLiteral("ok.bak")), *h, path(QStringLiteral("out")), &error));
    EXPECT_EQ(read(QStringLiteral("out")), payload);
}

TEST_F(BackupFile, RefusesWhatIsNotAWholeBackupOfOurs) {
    const QByteArray good = backupOf(QByteArray(5000, 'x'));
    QByteArray flipped = good;
    // One payload byte changed ten from the end leaves the header and the file's length as they
    // were. The refusal can only come from the payload's content.
    flipped[flipped.size() - 10] = 'y';
    QByteArray otherKind = good;
    // Every other byte stays valid, so only the unknown kind value makes the file foreign.
    otherKind.replace("kind=postgres", "kind=mysqlx");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "不是本系统的数据库备份文件"},
        {"sqlite file", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'), "不是本系统的数据库备份文件"},
        {"pg_dump archive", QByteArray("PGDMP") + QByteArray(100, '\1'), "不是本系统的数据库备份文件"},
        {"header only", good.left(good.indexOf("\n\n") + 2), "不完整或已损坏"},
        {"truncated", good.left(good.size() - 1), "不完整或已损坏"},
        {"longer", good + "z", "不完整或已损坏"},
        {"changed byte", flipped, "不完整或已损坏"},
        {"unknown kind", otherKind, "不是本系统的数据库备份文件"},
        {"no empty line", QByteArray(kMagic) + "\nkind=sqlite\n", "不是本系统的数据库备份文件"},
    };
    for (const auto& c : cases) {
        write(QStringLiteral("case.bak"), c.bytes);
        QString error;
        EXPECT_FALSE(readBackupHeader(path(QStringLiteral("case.bak")), &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        // Every refusal names the file's path as well as the reason.
        EXPECT_TRUE(error.contains(path(QStringLiteral("case.bak")))) << c.name;
    }
    QString error;
    // A name with nothing at it gets its own reason rather than either of the two above.
    EXPECT_FALSE(readBackupHeader(path(QStringLiteral("missing.bak")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("不存在"))) << error.toStdString();
}

// The scheduled backup into a folder every user may write (mode 1777), run as root:
// another user has put at today's name a link to a file of root's elsewhere, or to
// a name not there yet, or a file of his own. The backup is refused in Chinese
// and writes nothing through the link: its target, the link and his file stay as
// they were, nothing is left beside them. Once the name is free it is written,
// root's alone.
TEST(BackupPath, WhatAnotherUserPutAtTheBackupsNameIsRefused) {
    db::testing::ensureQtApplication();
    // Planting a file or link owned by another user, and checking its owner afterwards, needs
    // root.
    if (::geteuid() != 0) GTEST_SKIP() << "another user's files need root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder opened to others so the other user can reach shared inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(dir.filePath(QStringLiteral("etc"))));
    // The sticky bit with write for all: anyone may create names in shared, but only a name's
    // owner or root may remove or rename it.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString rootsFile = dir.filePath(QStringLiteral("etc/settings.conf"));
    // This name is never created. The second case checks that a link to it is refused rather than
    // followed into making the file.
    const QString notThere = dir.filePath(QStringLiteral("etc/cron.conf"));
    {
        QFile f(rootsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("root's own\n");
    }
    const db::ConnectionString cs = db::ConnectionString::sqlite(dir.filePath(QStringLiteral("folium.db")));
    {
        QString error;
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
    }
    const QString target = shared + QStringLiteral("/folium_20261216.bak");
    const QString link = QStringLiteral("这是一个符号链接，不是普通文件");
    const struct {
        const char* what;
        std::function<bool()> plant;  // as nobody
        QString reason;
    } cases[] = {
        {"a link to root's file", [&] { return QFile::link(rootsFile, target); }, link},
        {"a link to no file yet", [&] { return QFile::link(notThere, target); }, link},
        {"his own file",
         [&] {
             QFile f(target);
             return f.open(QIODevice::WriteOnly) && f.write("nobody's\n") > 0;
         },
         QStringLiteral("这是用户 nobody 的文件，本用户（root）不能替换它")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The planting runs as the other user, so the link or file at the target is his, not
        // root's.
        const auto planted = folium::testing::runAsOtherUser({}, [&] { return c.plant() ? QStringLiteral("planted") : QString(); });
        ASSERT_EQ(planted, QStringLiteral("planted"));
        const QFileInfo before(target);
        QString error;
        EXPECT_FALSE(backupDatabase(cs, target, &error));
        EXPECT_EQ(error, QStringLiteral("无法写入备份文件[%1]：%2").arg(target, c.reason));
        // Only the planted name is in shared afterwards: the refused backup left no temporary file
        // beside it.
        EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("folium_20261216.bak")});
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(target).constData(), &st), 0);
        // lstat does not follow links, so this checks the link is still a link and the plain file
        // still a plain file.
        EXPECT_EQ(S_ISLNK(st.st_mode), before.isSymLink());
        EXPECT_EQ(st.st_uid, 65534u);
        // Root may remove another user's name even in a sticky folder, which frees the name for
        // the next case and for the final backup.
        ASSERT_TRUE(QFile::remove(target));
    }
    QFile kept(rootsFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "root's own\n");
    EXPECT_FALSE(QFileInfo::exists(notThere));

    QString error;
    ASSERT_TRUE(backupDatabase(cs, target, &error)) << error.toStdString();
    EXPECT_TRUE(readBackupHeader(target, &error)) << error.toStdString();
    // The backup is made readable and writable by its owner only, here root, and by no group or
    // other user.
    EXPECT_EQ(QFile::permissions(target), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

}  // namespace
}  // namespace folium::backup

#include "common/backup/pg_tools.h"

namespace folium::backup {
namespace {

TEST(PgTools, PasswordOnlyInThePasswordFile) {
    db::ConnectionString cs = db::ConnectionString::postgres("db.example.org", 5433, "lib", "s3cr:t\\x");
    // The password must never reach the command line, where other users' process listings can read
    // it. It goes only to the password file built by pgPassLine.
    const QStringList args = pgConnectionArgs(cs, "folium");
    // The tools find a silent line as a desk's connection does, and so does the server;
    // they start with the settings an owner could set against them as the programs' sessions do.
    EXPECT_EQ(args, (QStringList{"--no-password", "--host", "db.example.org", "--port", "5433", "--username", "lib",
                                 "--dbname",
                                 "dbname='folium' connect_timeout=10 keepalives=1 keepalives_idle=20 "
                                 "keepalives_interval=5 keepalives_count=4 tcp_user_timeout=40000 "
                                 "options='-c search_path=pg_catalog,pg_temp -c role=none -c default_transaction_read_only=off "
                                 "-c statement_timeout=0 -c lock_timeout=0 -c idle_in_transaction_session_timeout=0 "
                                 "-c default_transaction_isolation=read\\\\ committed -c check_function_bodies=on "
                                 "-c standard_conforming_strings=on -c transform_null_equals=off -c gin_fuzzy_search_limit=0 "
                                 "-c tcp_keepalives_idle=20 -c tcp_keepalives_interval=5 "
                                 "-c tcp_keepalives_count=4 -c tcp_user_timeout=40000'"}));
    // Checks the password's prefix in every argument, not just the whole string, so no part of it
    // leaks.
    for (const QString& arg : args) EXPECT_FALSE(arg.contains("s3cr"));
    // A name that reads like a connection string stays a name.
    EXPECT_TRUE(pgConnectionArgs(cs, "书 o'k=1\\").last().startsWith("dbname='书 o\\'k=1\\\\' connect_timeout=10 "));
    cs.sslMode = "verify-full";
    // The SSL mode comes last, after the quoted options, and only when the connection string sets
    // one.
    EXPECT_TRUE(pgConnectionArgs(cs, "folium").last().endsWith(" -c tcp_user_timeout=40000' sslmode=verify-full"));
    // The password-file line matches any host, port, database and user. The password's ':' and '\'
    // each get a backslash, so "s3cr:t\x" becomes s3cr\:t\\x.
    EXPECT_EQ(pgPassLine(cs.password), QByteArray("*:*:*:*:s3cr\\:t\\\\x\n"));
}

TEST(PgTools, ChoosesTheProgramOfTheServersVersion) {
    QString error;
    const QString dump = findPgTool("pg_dump", 15, &error);
    // Only checked where that version's tools are installed at the system's per-version path,
    // since the machine may not have them.
    if (QFileInfo("/usr/lib/postgresql/15/bin/pg_dump").isExecutable()) {
        EXPECT_EQ(dump, "/usr/lib/postgresql/15/bin/pg_dump");
    }
    // A version with no installed tools gives an empty path and an error naming the version asked
    // for.
    EXPECT_TRUE(findPgTool("pg_dump", 99, &error).isEmpty());
    EXPECT_TRUE(error.contains("99")) << error.toStdString();
}

}  // namespace
}  // namespace folium::backup
