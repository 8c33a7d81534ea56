// The backup file's header: what counts as a backup of ours.

#include "common/backup/backup_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::backup {
namespace {

class BackupFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // A backup of the bytes `payload`.
    QByteArray backupOf(const QByteArray& payload) {
        write(QStringLiteral("payload"), payload);
        BackupHeader h;
        h.kind = db::Kind::PostgreSQL;
        h.schemaVersion = 3;
        h.created = QDateTime(QDate(2026, 12, 13), QTime(12, 0));
        QString error;
        EXPECT_TRUE(writeBackupFile(path(QStringLiteral("ok.bak")), h, path(QStringLiteral("payload")), &error)) << error.toStdString();
        return read(QStringLiteral("ok.bak"));
    }
    QTemporaryDir dir;
};

TEST_F(BackupFile, HeaderRoundTripAndPayload) {
    const QByteArray payload("PGDMP\x01\x02 binary \n\n data", 23);
    const QByteArray bytes = backupOf(payload);
    EXPECT_TRUE(bytes.startsWith("FOLIUM-BACKUP 1\nkind=postgres\nschema_version=3\ncreated=2026-12-13T12:00:00\n"));
    EXPECT_TRUE(bytes.endsWith(payload));

    QString error;
    const auto h = readBackupHeader(path(QStringLiteral("ok.bak")), &error);
    ASSERT_TRUE(h) << error.toStdString();
    EXPECT_EQ(h->kind, db::Kind::PostgreSQL);
    EXPECT_EQ(h->schemaVersion, 3);
    EXPECT_EQ(h->payloadSize, payload.size());
    ASSERT_TRUE(extractPayload(path(QStringLiteral("ok.bak")), *h, path(QStringLiteral("out")), &error));
    EXPECT_EQ(read(QStringLiteral("out")), payload);
}

TEST_F(BackupFile, RefusesWhatIsNotAWholeBackupOfOurs) {
    const QByteArray good = backupOf(QByteArray(5000, 'x'));
    QByteArray flipped = good;
    flipped[flipped.size() - 10] = 'y';
    QByteArray otherKind = good;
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
        EXPECT_TRUE(error.contains(path(QStringLiteral("case.bak")))) << c.name;
    }
    QString error;
    EXPECT_FALSE(readBackupHeader(path(QStringLiteral("missing.bak")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("不存在"))) << error.toStdString();
}

}  // namespace
}  // namespace folium::backup

#include "common/backup/pg_tools.h"

namespace folium::backup {
namespace {

TEST(PgTools, PasswordOnlyInThePasswordFile) {
    db::ConnectionString cs = db::ConnectionString::postgres("db.example.org", 5433, "lib", "s3cr:t\\x");
    const QStringList args = pgConnectionArgs(cs, "folium");
    // The tools find a silent line as a desk's connection does, and so does the server.
    EXPECT_EQ(args, (QStringList{"--no-password", "--host", "db.example.org", "--port", "5433", "--username", "lib",
                                 "--dbname",
                                 "dbname='folium' connect_timeout=10 keepalives=1 keepalives_idle=20 "
                                 "keepalives_interval=5 keepalives_count=4 tcp_user_timeout=40000 "
                                 "options='-c tcp_keepalives_idle=20 -c tcp_keepalives_interval=5 "
                                 "-c tcp_keepalives_count=4 -c tcp_user_timeout=40000'"}));
    for (const QString& arg : args) EXPECT_FALSE(arg.contains("s3cr"));
    // A name that reads like a connection string stays a name.
    EXPECT_TRUE(pgConnectionArgs(cs, "书 o'k=1\\").last().startsWith("dbname='书 o\\'k=1\\\\' connect_timeout=10 "));
    cs.sslMode = "verify-full";
    EXPECT_TRUE(pgConnectionArgs(cs, "folium").last().endsWith(" -c tcp_user_timeout=40000' sslmode=verify-full"));
    EXPECT_EQ(pgPassLine(cs.password), QByteArray("*:*:*:*:s3cr\\:t\\\\x\n"));
}

TEST(PgTools, ChoosesTheProgramOfTheServersVersion) {
    QString error;
    const QString dump = findPgTool("pg_dump", 15, &error);
    if (QFileInfo("/usr/lib/postgresql/15/bin/pg_dump").isExecutable()) {
        EXPECT_EQ(dump, "/usr/lib/postgresql/15/bin/pg_dump");
    }
    EXPECT_TRUE(findPgTool("pg_dump", 99, &error).isEmpty());
    EXPECT_TRUE(error.contains("99")) << error.toStdString();
}

}  // namespace
}  // namespace folium::backup
