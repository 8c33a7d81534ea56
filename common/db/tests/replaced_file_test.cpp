// The embedded library's file replaced by hand while a program holds it (another
// library's file or an older copy of its own renamed into its place): the log the
// replaced file keeps beside the name is never taken for the new file's, so that
// nothing is written into the file that is refused, neither by the program that
// holds the old one nor by another program started on the name meanwhile; and a
// damaged file is said in Chinese.

#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/testing/other_program.h"
#include "common/platform/system_locks.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace folium::db {
namespace {

using testing::OtherProgram;

QByteArray contentHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

bool renamed(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Two libraries in a folder of their own: the program's (loans written into its
// log, not yet into the file) and another one, larger, with rows of its own.
class ReplacedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        path = m_dir.filePath(QStringLiteral("library.db"));
        other = m_dir.filePath(QStringLiteral("other.db"));
        cs = ConnectionString::sqlite(path);
        QString error;
        auto another = Database::open(ConnectionString::sqlite(other), &error);
        ASSERT_TRUE(another) << error.toStdString();
        another->execute("create table reader (dzzh text, dzxm text)");
        for (int i = 0; i < 200; ++i)
            another->execute("insert into reader (dzzh, dzxm) values (?, ?)", {QStringLiteral("O%1").arg(i), QString(300, QLatin1Char('o'))});
    }

    // The program's library made, and its loans written through `desk`.
    static void lend(Database& desk) {
        desk.execute("create table if not exists reader (dzzh text, dzxm text)");
        for (int i = 0; i < 20; ++i) desk.execute("insert into reader (dzzh, dzxm) values (?, 'lent')", {QStringLiteral("L%1").arg(i)});
    }

    QString path, other;
    ConnectionString cs;

private:
    QTemporaryDir m_dir;
};

// The program holds its library, whose log stands beside it; the file put in its
// place is refused by a window opened then, and never written, neither then nor
// when the program closes the file it holds.
TEST_F(ReplacedFileTest, AWindowOpenedOnTheFilePutInPlaceWritesNothingIntoIt) {
    for (const char* replacement : {"another library's file", "an older copy of its own"}) {
        SCOPED_TRACE(replacement);
        const QString older = path + QStringLiteral(".older");
        QString error;
        std::unique_ptr<Database> program = Database::open(cs, &error);
        ASSERT_TRUE(program) << error.toStdString();
        lend(*program);
        if (QLatin1String(replacement) == QLatin1String("an older copy of its own")) {
            program->execute("pragma wal_checkpoint(truncate)");
            ASSERT_TRUE(QFile::copy(path, older));
            lend(*program);
        } else {
            ASSERT_TRUE(QFile::copy(other, older));
        }
        const QByteArray before = contentHash(older);
        ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
        ASSERT_TRUE(renamed(older, path));

        EXPECT_FALSE(Database::open(cs, &error));
        EXPECT_EQ(error, libraryReplacedMessage(cs));
        EXPECT_EQ(contentHash(path), before);
        program.reset();
        EXPECT_EQ(contentHash(path), before);
        ASSERT_TRUE(QFile::remove(path));
    }
}

// Another program started on the name while the first still holds the file it
// replaced: refused, nothing written into the file, while the first runs and after.
TEST_F(ReplacedFileTest, AProgramStartedOnTheFilePutInPlaceWritesNothingIntoIt) {
    OtherProgram desk(testing::asProgram("vexa", [cs = cs] {
        QString error;
        Database* db = Database::open(cs, &error).release();  // open until the program ends
        if (!db) return QStringLiteral("refused: ") + error;
        lend(*db);
        return QStringLiteral("lent");
    }));
    ASSERT_EQ(desk.said(), QStringLiteral("lent"));
    const QByteArray before = contentHash(other);
    ASSERT_TRUE(renamed(other, path));

    QString error;
    std::unique_ptr<Database> started = Database::open(cs, &error);
    if (started) started->execute("insert into reader (dzzh, dzxm) values ('R1', 'reader')");
    EXPECT_FALSE(started);
    EXPECT_EQ(error, replacedFileStillInUse(cs, {platform::programPlace(desk.pid())}));
    started.reset();
    EXPECT_EQ(contentHash(path), before);
    desk.end();
    EXPECT_EQ(contentHash(path), before);
}

// A damaged file, or one that is no database, is said in Chinese by SQLite's code,
// never in its words.
TEST_F(ReplacedFileTest, ADamagedFileIsSaidInChinese) {
    struct Damage {
        const char* name;
        qint64 at;         // where a page's bytes are overwritten
        const char* code;  // SQLite's: no database (SQLITE_NOTADB), a damaged one (SQLITE_CORRUPT)
    };
    for (const Damage& damage : {Damage{"its first page", 0, "26"}, Damage{"a page of its rows", 4 * 4096, "11"}}) {
        SCOPED_TRACE(damage.name);
        const QString damaged = other + QStringLiteral(".damaged");
        ASSERT_TRUE(QFile::copy(other, damaged));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(damage.at));
        ASSERT_EQ(file.write(QByteArray(4096, '\xa5')), 4096);
        file.close();

        const ConnectionString damagedCs = ConnectionString::sqlite(damaged);
        QString said;
        if (auto db = Database::open(damagedCs, &said)) {
            try {
                db->select("select * from reader order by dzzh");
                said = QStringLiteral("read");
            } catch (const DbError& e) {
                said = e.message();
            }
        }
        EXPECT_EQ(said, damagedFileMessage(damagedCs, QString::fromLatin1(damage.code)));
        ASSERT_TRUE(QFile::remove(damaged));
    }
}

}  // namespace
}  // namespace folium::db
