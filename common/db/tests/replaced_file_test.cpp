// The embedded library's file replaced by hand while a program holds it (another
// library's file or an older copy of its own renamed into its place): the log the
// replaced file keeps beside the name is never taken for the new file's, so that
// nothing is written into the file that is refused, neither by the program that
// holds the old one nor by another program started on the name meanwhile, nor
// after it ended, closed or killed; a tool of SQLite on the file is named as such;
// and a damaged file is said in Chinese.

#include "common/db/connection/connection_failure.h"
#include "common/db/connection/log_beside.h"
#include "common/db/database.h"
#include "common/db/testing/other_program.h"
#include "common/platform/system_locks.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>

namespace folium::db {
namespace {

using testing::OtherProgram;

// The rows of `db` whose name is `name`.
qint64 rowsNamed(Database& db, const QString& name) {
    return db.scalar("select count(*) from reader where dzxm = ?", {name}).toLongLong();
}

// The sqlite3 shell on the library file `file`, not one of the suite's programs
// whatever the process's name (`as`): its row written through SQLite itself, in
// exclusive locking mode or not; where it `readsTheFile` (its own readfile()), a
// descriptor of its own on the file opened and closed afterwards, which takes
// SQLite's locks on it with it. Its connection stays open until the process ends.
std::function<QString()> sqliteTool(const QString& file, bool exclusive, bool readsTheFile, const char* as = "sqlite3") {
    return testing::asProgram(as, [file, exclusive, readsTheFile] {
        const QByteArray name = QFile::encodeName(file);
        sqlite3* tool = nullptr;
        if (sqlite3_open_v2(name.constData(), &tool, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return QStringLiteral("not opened");
        if (exclusive && sqlite3_exec(tool, "pragma locking_mode = exclusive", nullptr, nullptr, nullptr) != SQLITE_OK)
            return QStringLiteral("not exclusive");
        if (sqlite3_exec(tool, "insert into reader (dzzh, dzxm) values ('T1', 'tool')", nullptr, nullptr, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(tool));
        if (readsTheFile) ::close(::open(name.constData(), O_RDONLY | O_CLOEXEC));
        return QStringLiteral("written");
    });
}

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
// replaced (gone from the folder: only the log's shared memory names the holder):
// refused, naming the first as a program of the suite, whatever its process is
// called (a program the launcher names, or a test of the suite under its own), and
// nothing written into the file, while the first runs and after.
TEST_F(ReplacedFileTest, AProgramStartedOnTheFilePutInPlaceWritesNothingIntoIt) {
    for (const bool launcherNamed : {true, false}) {
        SCOPED_TRACE(launcherNamed ? "图书流通" : "a test program of the suite, under its own name");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString library = folder.filePath(QStringLiteral("library.db"));
        const QString replacement = folder.filePath(QStringLiteral("replacement.db"));
        const ConnectionString libraryCs = ConnectionString::sqlite(library);
        const auto holdAndLend = [libraryCs] {
            QString error;
            Database* db = Database::open(libraryCs, &error).release();  // open until the program ends
            if (!db) return QStringLiteral("refused: ") + error;
            lend(*db);
            return QStringLiteral("lent");
        };
        OtherProgram desk(launcherNamed ? testing::asProgram("vexa", holdAndLend) : holdAndLend);
        ASSERT_EQ(desk.said(), QStringLiteral("lent"));
        ASSERT_TRUE(QFile::copy(other, replacement));
        const QByteArray before = contentHash(replacement);
        ASSERT_TRUE(renamed(replacement, library));

        QString error;
        std::unique_ptr<Database> started = Database::open(libraryCs, &error);
        if (started) started->execute("insert into reader (dzzh, dzxm) values ('R1', 'reader')");
        EXPECT_FALSE(started);
        EXPECT_EQ(error, replacedFileStillInUse(libraryCs, {platform::programPlace(desk.pid())}));
        started.reset();
        EXPECT_EQ(contentHash(library), before);
        desk.end();
        EXPECT_EQ(contentHash(library), before);
    }
}

// The program (图书流通) holds the library, its loans in the log beside the name,
// while the library's file is moved aside and another renamed into its place
// (another library's, or an older copy of its own), and then ends: the file put in
// place keeps every byte when a program opens the name. Where the holder closed,
// its loans went into its own file and the opening goes on; where it was killed,
// the opening is refused, naming the log and the file the log was written for.
TEST_F(ReplacedFileTest, TheLogOfAReplacedFileGoesOnlyIntoItsOwnFile) {
    enum class End { Closed, Killed };
    struct Case {
        const char* name;
        bool olderCopy;  // the file put in place: an older copy of the library, or another library's
        End end;
    };
    for (const Case& c : {Case{"another library's file, the holder closed", false, End::Closed},
                          Case{"another library's file, the holder killed", false, End::Killed},
                          Case{"an older copy of its own, the holder closed", true, End::Closed},
                          Case{"an older copy of its own, the holder killed", true, End::Killed}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString library = folder.filePath(QStringLiteral("library.db"));
        const QString moved = folder.filePath(QStringLiteral("library-moved.db"));
        const QString replacement = folder.filePath(QStringLiteral("replacement.db"));
        const ConnectionString libraryCs = ConnectionString::sqlite(library);
        {
            QString error;
            auto made = Database::open(libraryCs, &error);
            ASSERT_TRUE(made) << error.toStdString();
            made->execute("create table reader (dzzh text, dzxm text)");
            made->execute("insert into reader (dzzh, dzxm) values ('B1', 'before')");
        }
        ASSERT_TRUE(QFile::copy(c.olderCopy ? library : other, replacement));

        auto held = std::make_shared<std::unique_ptr<Database>>();
        OtherProgram desk(
            testing::asProgram("vexa",
                               [libraryCs, held] {
                                   QString error;
                                   *held = Database::open(libraryCs, &error);
                                   if (!*held) return QStringLiteral("refused: ") + error;
                                   lend(**held);
                                   return QStringLiteral("lent");
                               }),
            true, [held] { held->reset(); });
        ASSERT_EQ(desk.said(), QStringLiteral("lent"));
        ASSERT_GT(QFileInfo(library + QStringLiteral("-wal")).size(), 0);
        ASSERT_TRUE(renamed(library, moved));
        ASSERT_TRUE(renamed(replacement, library));
        const QByteArray before = contentHash(library);

        if (c.end == End::Closed)
            desk.end();
        else
            desk.kill();
        QString error;
        std::unique_ptr<Database> started = Database::open(libraryCs, &error);
        if (c.end == End::Closed) {
            ASSERT_TRUE(started) << error.toStdString();
            EXPECT_EQ(rowsNamed(*started, QStringLiteral("lent")), 0);
            started.reset();
            EXPECT_EQ(contentHash(library), before);
            auto own = Database::open(ConnectionString::sqlite(moved), &error);
            ASSERT_TRUE(own) << error.toStdString();
            EXPECT_EQ(rowsNamed(*own, QStringLiteral("lent")), 20);
        } else {
            EXPECT_FALSE(started);
            EXPECT_EQ(error, logOfAnotherFile(libraryCs, moved));
            started.reset();
            EXPECT_EQ(contentHash(library), before);
        }
    }
}

// A tool of SQLite on the library is named as such, never taken for a program
// holding a replaced file, even under a program's name, and its log is never played
// into another file: the sqlite3 shell holding the replaced file in exclusive
// locking mode (its log beside the name, no shared memory, no program's record of
// the log's file), or holding it beside a program that closed it since, keeps the
// file put in place from being opened; holding the library itself in exclusive
// locking mode, it is named as holding it; holding it after its own readfile(), it
// keeps nothing from opening it.
TEST_F(ReplacedFileTest, AToolOfSqliteIsNamedAsSuch) {
    struct Case {
        const char* name;
        bool replaced;  // the library's file moved aside and another put in its place
        bool besideADesk;  // 图书流通 held the library before the tool, and closed after the replacement
        bool exclusive, readsTheFile;
        const char* as = "sqlite3";  // the tool's process name
    };
    for (const Case& c : {Case{"holding the replaced file in exclusive locking mode", true, false, true, false},
                          Case{"holding the replaced file beside a desk that closed it", true, true, false, false},
                          Case{"the same, the tool under a program's name", true, true, false, false, "vexa"},
                          Case{"holding the library itself in exclusive locking mode", false, false, true, false},
                          Case{"holding the library after reading its file itself", false, false, false, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString library = folder.filePath(QStringLiteral("library.db"));
        const QString moved = folder.filePath(QStringLiteral("library-moved.db"));
        const QString replacement = folder.filePath(QStringLiteral("replacement.db"));
        const ConnectionString libraryCs = ConnectionString::sqlite(library);
        {
            QString error;
            auto made = Database::open(libraryCs, &error);
            ASSERT_TRUE(made) << error.toStdString();
            lend(*made);
        }
        auto held = std::make_shared<std::unique_ptr<Database>>();
        std::unique_ptr<OtherProgram> desk;
        if (c.besideADesk) {
            desk = std::make_unique<OtherProgram>(
                testing::asProgram("vexa",
                                   [libraryCs, held] {
                                       QString error;
                                       *held = Database::open(libraryCs, &error);
                                       return *held ? QStringLiteral("open") : QStringLiteral("refused: ") + error;
                                   }),
                true, [held] { held->reset(); });
            ASSERT_EQ(desk->said(), QStringLiteral("open"));
        }
        OtherProgram tool(sqliteTool(library, c.exclusive, c.readsTheFile, c.as));
        ASSERT_EQ(tool.said(), QStringLiteral("written"));
        ASSERT_GT(QFileInfo(library + QStringLiteral("-wal")).size(), 0);
        QByteArray before;
        if (c.replaced) {
            ASSERT_TRUE(QFile::copy(other, replacement));
            ASSERT_TRUE(renamed(library, moved));
            ASSERT_TRUE(renamed(replacement, library));
            before = contentHash(library);
        }
        if (desk) desk->end();

        QString error;
        std::unique_ptr<Database> started = Database::open(libraryCs, &error);
        const QString place = platform::programPlace(tool.pid());
        if (c.replaced) {
            EXPECT_FALSE(started);
            EXPECT_EQ(error, c.besideADesk ? logHeldByTool(libraryCs, place, moved) : logOfTool(libraryCs, {}));
            started.reset();
            EXPECT_EQ(contentHash(library), before);
        } else if (c.exclusive) {
            EXPECT_FALSE(started);
            EXPECT_EQ(error, logOfTool(libraryCs, place));
        } else {
            ASSERT_TRUE(started) << error.toStdString();
            EXPECT_EQ(rowsNamed(*started, QStringLiteral("tool")), 1);
        }
    }
}

// A library no program has open leaves nothing beside its file: the record of its
// log's file goes with the last program to let go of it, and not before.
TEST_F(ReplacedFileTest, NothingIsLeftBesideALibraryNoProgramHasOpen) {
    const QByteArray record = logRecordName(QFile::encodeName(path));
    QString error;
    auto first = Database::open(cs, &error);
    ASSERT_TRUE(first) << error.toStdString();
    lend(*first);
    OtherProgram desk(testing::asProgram("vexa", [cs = cs] {
        return Database::open(cs).release() ? QStringLiteral("open") : QStringLiteral("refused");
    }));
    ASSERT_EQ(desk.said(), QStringLiteral("open"));
    first.reset();
    EXPECT_TRUE(QFile::exists(QFile::decodeName(record)));
    desk.end();  // ends without closing: its log stays
    EXPECT_TRUE(QFile::exists(QFile::decodeName(record)));
    auto last = Database::open(cs, &error);
    ASSERT_TRUE(last) << error.toStdString();
    EXPECT_EQ(rowsNamed(*last, QStringLiteral("lent")), 20);
    last.reset();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(record)));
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
