// The embedded library's use locks and a user of the machine who may only read the
// library's file (its group's, mode 0640): the read locks he may take over the
// programs' bytes neither hide a program from a restore nor keep a restore off,
// whichever kind he takes: an open file description's lock or a process's
// (fcntl's classic lock, which the system lists with his process id).
// Run as root, with the user nobody as the reader.

#include "common/db/database.h"
#include "common/db/library_use.h"
#include "common/db/testing/other_program.h"
#include "common/db/testing/test_database.h"
#include "common/platform/system_locks.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace folium::db {
namespace {

using testing::OtherProgram;

// Below every byte a program or a restore locks, above every byte SQLite locks.
constexpr off_t kBeyondSqlite = off_t(1) << 61;
// Beyond every byte a program or a restore locks.
constexpr off_t kBeyondOurs = kBeyondSqlite + (off_t(1) << 62);

// The kind of read lock the reader takes: fcntl's command for it.
struct LockKind {
    int command;
    const char* name;
};
constexpr LockKind kLockKinds[] = {{F_OFD_SETLK, "OpenFileDescriptionLock"}, {F_SETLK, "ClassicLock"}};
void PrintTo(const LockKind& kind, std::ostream* out) { *out << kind.name; }

class ReadOnlyUser : public ::testing::TestWithParam<LockKind> {
protected:
    void SetUp() override {
        testing::ensureQtApplication();
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody";
        m_uid = nobody->pw_uid;
        m_gid = nobody->pw_gid;
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        path = m_dir.filePath(QStringLiteral("folium.db"));
        cs = ConnectionString::sqlite(path);
        {
            QString error;
            auto db = Database::open(cs, &error);
            ASSERT_TRUE(db) << error.toStdString();
            db->execute(QStringLiteral("create table sm (kzh text)"));
        }
        // His group may read it, as the library's users' group may.
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 0, m_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    }

    // As nobody, through a descriptor of the file opened read-only: read locks of
    // the test's kind on the bytes [first, end) of each range (to the file's end
    // where end is first), held until he is let go.
    std::function<QString()> readLocking(const QList<QPair<off_t, off_t>>& ranges) const {
        return [this, ranges, command = GetParam().command] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(m_gid) != 0 || ::setuid(m_uid) != 0) return QStringLiteral("no setuid");
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return QStringLiteral("cannot read");
            for (const auto& [first, end] : ranges) {
                struct flock lock {};
                lock.l_type = F_RDLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = first;
                lock.l_len = end - first;
                if (::fcntl(fd, command, &lock) != 0) return QStringLiteral("refused %1").arg(first);
            }
            return QStringLiteral("read-locked");
        };
    }

    // A program that opens the library and keeps it open.
    std::function<QString()> opening() const {
        return [cs = cs] {
            QString error;
            auto* db = Database::open(cs, &error).release();  // open until the program ends
            return db ? QStringLiteral("open") : QStringLiteral("refused: ") + error;
        };
    }

    QString path;
    ConnectionString cs;

private:
    QTemporaryDir m_dir;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

// Every byte a program could take read-locked: a program that opens the library
// is refused, told who holds them; a restore goes on all the same, and the
// restoring program, which found no byte of its own, holds none hidden afterwards
// either. Once he lets go, programs open it, and a restore is refused naming them
// as the launcher does.
TEST_P(ReadOnlyUser, HisReadLocksOverEveryProgramsByteHideNoProgramAndKeepNoRestoreOff) {
    OtherProgram reader(readLocking({{kBeyondSqlite, kBeyondOurs}}));
    ASSERT_EQ(reader.said(), QStringLiteral("read-locked"));
    const QString lockedByHim = libraryLockedByReaders(path, {platform::programPlace(reader.pid())});
    ASSERT_TRUE(lockedByHim.contains(QStringLiteral("进程号 %1，用户 nobody").arg(reader.pid()))) << lockedByHim.toStdString();
    {
        OtherProgram desk(opening());
        EXPECT_EQ(desk.said(), QStringLiteral("refused: ") + lockedByHim);
    }
    QString error;
    {
        auto alone = LibraryToItself::take(path, &error);
        EXPECT_TRUE(alone) << error.toStdString();
        // The restore's own connection opens.
        EXPECT_TRUE(Database::open(cs, &error)) << error.toStdString();
    }
    EXPECT_FALSE(Database::open(cs, &error));
    EXPECT_EQ(error, lockedByHim);
    reader.end();

    OtherProgram desk(testing::asProgram("vexa", opening()));
    ASSERT_EQ(desk.said(), QStringLiteral("open"));
    EXPECT_FALSE(LibraryToItself::take(path, &error));
    EXPECT_EQ(error, libraryInUseRefusal({QStringLiteral("图书流通，") + platform::processPlace(desk.pid())}));
}

// A program that holds the library first: he read-locks every byte around its own,
// and the restore still finds it; a program that opens the library after him finds
// no byte of its own and is refused.
TEST_P(ReadOnlyUser, HisReadLocksAroundAProgramsByteHideItNot) {
    OtherProgram desk(testing::asProgram("jimu", opening()));
    ASSERT_EQ(desk.said(), QStringLiteral("open"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    off_t held = -1;
    for (const platform::SystemLock& lock : platform::locksOnFile(fd))
        if (lock.kind == "OFDLCK" && lock.type == "WRITE" && lock.start == lock.end && lock.start >= kBeyondSqlite) held = off_t(lock.start);
    ::close(fd);
    ASSERT_GE(held, kBeyondSqlite);

    OtherProgram reader(readLocking({{kBeyondSqlite, held}, {held + 1, kBeyondOurs}}));
    ASSERT_EQ(reader.said(), QStringLiteral("read-locked"));
    QString error;
    EXPECT_FALSE(LibraryToItself::take(path, &error));
    EXPECT_EQ(error, libraryInUseRefusal({QStringLiteral("读者管理，") + platform::processPlace(desk.pid())}));
    OtherProgram late(opening());
    EXPECT_EQ(late.said(), QStringLiteral("refused: ") + libraryLockedByReaders(path, {platform::programPlace(reader.pid())}));
}

// A lock on one byte of the programs' (where a program of this pid would lock):
// the restore goes around it.
TEST_P(ReadOnlyUser, HisReadLockOnOneByteKeepsNoRestoreOff) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    off_t slot = -1;
    {
        auto db = Database::open(cs);  // this program's own byte, let go with the connection
        ASSERT_TRUE(db);
        for (const platform::SystemLock& lock : platform::locksOnFile(fd))
            if (lock.kind == "OFDLCK" && lock.type == "WRITE" && lock.start == lock.end && lock.start >= kBeyondSqlite)
                slot = off_t(lock.start);
    }
    ::close(fd);
    ASSERT_GE(slot, kBeyondSqlite);
    for (const off_t byte : {slot, slot + 1}) {
        OtherProgram reader(readLocking({{byte, byte + 1}}));
        ASSERT_EQ(reader.said(), QStringLiteral("read-locked"));
        QString error;
        EXPECT_TRUE(LibraryToItself::take(path, &error)) << byte - slot << ' ' << error.toStdString();
    }
}

// A lock that runs to the file's end (its length 0), from below every byte the
// restore takes or from among them: the restore goes around it as around any other.
TEST_P(ReadOnlyUser, HisReadLockToTheFilesEndKeepsNoRestoreOff) {
    for (const off_t from : {kBeyondSqlite, (off_t(1) << 62) + 5}) {
        OtherProgram reader(readLocking({{from, from}}));
        ASSERT_EQ(reader.said(), QStringLiteral("read-locked"));
        QString error;
        EXPECT_TRUE(LibraryToItself::take(path, &error)) << from << ' ' << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EitherKind, ReadOnlyUser, ::testing::ValuesIn(kLockKinds),
                         [](const ::testing::TestParamInfo<LockKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folium::db
