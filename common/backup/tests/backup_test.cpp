// Backup and restore on SQLite and PostgreSQL: a round trip while another
// workstation writes, files that are not backups of ours, newer backups, and a
// restore that cannot have the database to itself.

#include "common/backup/backup.h"
#include "common/db/connection/connection_failure.h"
#include "common/backup/backup_file.h"
#include "common/backup/pg_tools.h"
#include "common/backup/scratch.h"
#include "common/backup/working_copies.h"
#include "common/db/dialect.h"
#include "common/db/library_use.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/staff_login.h"
#include "common/db/other_connections.h"
#include "common/db/terminal/login_judgement.h"
#include "common/db/terminal/search_role.h"
#include "common/db/setup/library_work.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/other_program.h"
#include "common/db/testing/test_database.h"
#include "common/platform/system_locks.h"
#include "common/platform/testing/killed_run.h"
#include "common/platform/testing/planted_name.h"
#include "common/testing/wait_until.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <random>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

namespace folium::backup {
namespace {

using db::testing::Backend;
using platform::testing::PlantedName;

// A database of the test's own (the restore must have it to itself, so the
// shared fixture's open connection would be in the way), on PostgreSQL made and
// owned by the server's administrator, whom the tests play: backups and restores
// are its work; a restore gives it to its staff login.
class OwnDatabase {
public:
    OwnDatabase(Backend backend, const QString& dir) {
        if (backend == Backend::SQLite) {
            cs = db::ConnectionString::sqlite(QDir(dir).filePath(QStringLiteral("folium.db")));
        } else {
            QString error;
            if (!db::testing::testServer(&cs, &error)) throw std::runtime_error(error.toStdString());
            static int counter = 0;
            cs.database = QStringLiteral("folium_bk_%1_%2").arg(::getpid()).arg(++counter);
            if (!db::createServerDatabase(cs, &error)) throw std::runtime_error(error.toStdString());
            // Its staff login: a restore over it gives the restored library to it.
            db::testing::makeStaffLoginFor(*server(), cs.database);
        }
        auto db = open();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
    }
    ~OwnDatabase() {
        if (!cs.isPostgres()) return;
        for (const QString& suffix : {QString(), QStringLiteral("_restoring"), QStringLiteral("_replaced")}) {
            db::ConnectionString other = cs;
            other.database += suffix;
            db::dropServerDatabase(other);
        }
        try {
            db::testing::dropStaffLoginOf(*server(), cs.database);
        } catch (const std::exception&) {
        }
    }
    // The administrator's connection, working on the library's tables.
    std::unique_ptr<db::Database> open() {
        QString error;
        auto db = db::Database::open(cs, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        if (cs.isPostgres()) db::testing::workOnLibraryTables(*db);
        return db;
    }
    // The administrator's connection to the server's own database.
    std::unique_ptr<db::Database> server() const {
        db::ConnectionString c = cs;
        c.database = QStringLiteral("postgres");
        QString error;
        auto db = db::Database::open(c, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        return db;
    }
    db::ConnectionString cs;
};

// Record texts with the ISO 2709 separators, GBK-only characters and blanks at the end.
const QString kMarc[] = {
    QStringLiteral("00123nam0 2200061   450 \x1e" "2001 \x1f" "a图书馆学\x1f" "f王　五\x1e\x1d"),
    QStringLiteral("00456nam0 2200061   450 \x1e" "010  \x1f" "a7-5600-0000-0\x1f" "dCNY12.50\x1e\x1d  "),
    QStringLiteral("bkg: 镕堃\x1f'quote' \"double\" \\ back\x1e\x1d"),
};

using db::testing::OtherProgram;

// A program that opens the library of `cs` and keeps it open.
std::function<QString()> opening(const db::ConnectionString& cs) {
    return [cs] {
        QString error;
        auto* db = db::Database::open(cs, &error).release();  // open until the program ends
        return db ? QStringLiteral("open") : QStringLiteral("refused: ") + error;
    };
}

class BackupRestore : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        db::testing::ensureQtApplication();
        ASSERT_TRUE(dir.isValid());
        database = std::make_unique<OwnDatabase>(GetParam(), dir.path());
    }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void addRecord(db::Database& db, const QString& kzh, const QString& marc) {
        db.execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {kzh, QStringLiteral("题名") + kzh, marc});
    }
    // kzh -> marc of every record, in control-number order.
    QList<QPair<QString, QString>> records() {
        auto db = database->open();
        QList<QPair<QString, QString>> rows;
        QSqlQuery q = db->exec(QStringLiteral("select kzh, marc from sm order by kzh"));
        while (q.next()) rows << qMakePair(q.value(0).toString(), q.value(1).toString());
        return rows;
    }
    QTemporaryDir dir;
    std::unique_ptr<OwnDatabase> database;
};

TEST_P(BackupRestore, RoundTripWhileAnotherWorkstationWrites) {
    // PostgreSQL: the library's own mark (library_identity.h), which its backup keeps.
    const auto mark = [this] {
        auto db = database->open();
        return db->kind() == db::Kind::PostgreSQL
                   ? db->scalar(QStringLiteral("select obj_description(to_regclass('public.folium_info'), 'pg_class')")).toString()
                   : QString();
    };
    const QString marked = mark();
    EXPECT_EQ(marked.isEmpty(), GetParam() == Backend::SQLite);
    {
        auto db = database->open();
        for (int i = 0; i < 3; ++i) addRecord(*db, QStringLiteral("000%1").arg(i + 1), kMarc[i]);
    }
    const auto before = records();
    ASSERT_EQ(before.size(), 3);

    // Another workstation is in the middle of a transaction while the backup runs.
    auto other = database->open();
    other->begin();
    addRecord(*other, QStringLiteral("0009"), QStringLiteral("uncommitted"));
    QString error;
    ASSERT_TRUE(backupDatabase(database->cs, file(QStringLiteral("folium.bak")), &error)) << error.toStdString();
    other->commit();
    other.reset();
    // The password file (and its folder) lived no longer than the dump that needed it.
    EXPECT_TRUE(QDir::temp()
                    .entryList({QStringLiteral("folium-pg-*-%1-*").arg(::getpid())}, QDir::Dirs | QDir::Files)
                    .isEmpty());

    // Work after the backup: a new record, a changed one, a deleted one.
    {
        auto db = database->open();
        addRecord(*db, QStringLiteral("0004"), QStringLiteral("after"));
        db->execute(QStringLiteral("update sm set marc=? where kzh=?"), {QStringLiteral("changed"), QStringLiteral("0001")});
        db->execute(QStringLiteral("delete from sm where kzh=?"), {QStringLiteral("0002")});
    }
    ASSERT_NE(records(), before);

    ASSERT_TRUE(restoreDatabase(database->cs, file(QStringLiteral("folium.bak")), &error)) << error.toStdString();
    const auto after = records();
    EXPECT_EQ(after, before);
    for (int i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].second.toUtf8(), kMarc[i].toUtf8()) << i;

    // The restored database is still one of ours, with its seed rows and name.
    auto db = database->open();
    EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
    EXPECT_EQ(db::libraryName(*db), QStringLiteral("测试图书馆"));
    EXPECT_EQ(db::storedSchemaVersion(*db), db::kSchemaVersion);
    EXPECT_EQ(mark(), marked);
}

TEST_P(BackupRestore, RefusesFilesThatAreNotBackupsOfOursAndLeavesTheDatabase) {
    {
        auto db = database->open();
        addRecord(*db, QStringLiteral("0001"), kMarc[0]);
    }
    const auto before = records();
    QString error;
    ASSERT_TRUE(backupDatabase(database->cs, file(QStringLiteral("good.bak")), &error)) << error.toStdString();
    QFile goodFile(file(QStringLiteral("good.bak")));
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray good = goodFile.readAll();

    // The database file itself, and a bare dump, are not backups of ours.
    QByteArray newer = good;
    newer.replace(QByteArray("schema_version=") + QByteArray::number(db::kSchemaVersion),
                  QByteArray("schema_version=") + QByteArray::number(db::kSchemaVersion + 1));
    QByteArray otherKind = good;
    if (GetParam() == Backend::SQLite) otherKind.replace("kind=sqlite", "kind=postgres");
    else otherKind.replace("kind=postgres", "kind=sqlite");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"text", "backup database folium to disk='x'", "不是本系统的数据库备份文件"},
        {"payload alone", good.mid(good.indexOf("\n\n") + 2), "不是本系统的数据库备份文件"},
        {"truncated", good.left(good.size() - 100), "不完整或已损坏"},
        {"newer layout", newer, "更新版本"},
        {"other database kind", otherKind, "不能恢复到"},
    };
    for (const auto& c : cases) {
        QFile f(file(QStringLiteral("case.bak")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        FailureCause cause = FailureCause::Database;
        EXPECT_FALSE(restoreDatabase(database->cs, file(QStringLiteral("case.bak")), &error, &cause)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(cause, FailureCause::File) << c.name;
        EXPECT_EQ(records(), before) << c.name;
    }
    FailureCause cause = FailureCause::Database;
    EXPECT_FALSE(restoreDatabase(database->cs, file(QStringLiteral("missing.bak")), &error, &cause));
    EXPECT_TRUE(error.contains(QStringLiteral("不存在")));
    EXPECT_EQ(cause, FailureCause::File);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".folium-")), QStringList());
}

// The file named is the cause of the first two refusals, the database of the last.
TEST_P(BackupRestore, BackupOfAForeignDatabaseOrIntoAMissingFolderIsRefused) {
    QString error;
    FailureCause cause = FailureCause::Database;
    if (GetParam() == Backend::SQLite) {
        // Not over the database file itself.
        EXPECT_FALSE(backupDatabase(database->cs, database->cs.database, &error, &cause));
        EXPECT_TRUE(error.contains(QStringLiteral("本身"))) << error.toStdString();
        EXPECT_EQ(cause, FailureCause::File);
        auto db = database->open();
        EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
    }
    cause = FailureCause::Database;
    EXPECT_FALSE(backupDatabase(database->cs, file(QStringLiteral("no/such/folder/x.bak")), &error, &cause));
    EXPECT_TRUE(error.contains(QStringLiteral("不存在"))) << error.toStdString();
    EXPECT_EQ(cause, FailureCause::File);
    {
        auto db = database->open();
        db->execute(QStringLiteral("update folium_info set value=? where name=?"), {QStringLiteral("other"), QStringLiteral("marker")});
    }
    EXPECT_FALSE(backupDatabase(database->cs, file(QStringLiteral("x.bak")), &error, &cause));
    EXPECT_EQ(error, db::schemaStateMessage(db::SchemaState::NotOurs));
    EXPECT_EQ(cause, FailureCause::Database);
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("x.bak"))));
}

// A name the backup may not be written at (another user's link or file there) is
// refused before the copy is taken: nothing is made in its folder, where the copy
// would go (watched), and the cause is the file's.
TEST_P(BackupRestore, ANameItMayNotBeWrittenAtIsRefusedBeforeTheCopy) {
    PlantedName planted(file(QStringLiteral("shared/folium.bak")));
    for (const PlantedName::Kind kind : PlantedName::kKinds) {
        SCOPED_TRACE(PlantedName::name(kind));
        if (!planted.plant(kind)) {
            ASSERT_EQ(kind, PlantedName::Kind::OthersFile) << "no link made";
            continue;  // another user's file needs root
        }
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(file(QStringLiteral("shared"))).constData(), IN_CREATE | IN_MOVED_TO), 0);
        QString error;
        FailureCause cause = FailureCause::Database;
        EXPECT_FALSE(backupDatabase(database->cs, planted.path(), &error, &cause));
        EXPECT_EQ(error, QStringLiteral("无法写入备份文件[%1]：%2").arg(planted.path(), planted.reason()));
        EXPECT_EQ(cause, FailureCause::File);
        char events[4096];
        EXPECT_LT(::read(watch, events, sizeof events), 0) << "a file was made beside the name";
        ::close(watch);
        EXPECT_TRUE(planted.unchanged());
    }
}

TEST_P(BackupRestore, RestoreWhileTheDatabaseIsInUse) {
    {
        auto db = database->open();
        addRecord(*db, QStringLiteral("0001"), kMarc[0]);
    }
    QString error;
    ASSERT_TRUE(backupDatabase(database->cs, file(QStringLiteral("folium.bak")), &error)) << error.toStdString();
    {
        auto db = database->open();
        addRecord(*db, QStringLiteral("0002"), kMarc[1]);
    }
    const auto before = records();
    auto user = database->open();
    if (GetParam() == Backend::SQLite) {
        // A reader in the middle of a transaction only delays SQLite; a writer stops it.
        user->begin();
        user->execute(QStringLiteral("update sm set sm=sm where kzh=?"), {QStringLiteral("0001")});
    }
    FailureCause cause = FailureCause::File;
    EXPECT_FALSE(restoreDatabase(database->cs, file(QStringLiteral("folium.bak")), &error, &cause));
    EXPECT_FALSE(error.isEmpty());
    // Here closing the other programs is the remedy, and the window says so.
    EXPECT_EQ(cause, FailureCause::InUse) << error.toStdString();
    EXPECT_TRUE(operationFailure(error, cause).endsWith(QStringLiteral("请关闭其它客户端程序(包括本机主界面程序)重试!")));
    if (GetParam() == Backend::SQLite) user->rollback();
    user.reset();
    EXPECT_EQ(records(), before);
    ASSERT_TRUE(restoreDatabase(database->cs, file(QStringLiteral("folium.bak")), &error)) << error.toStdString();
    EXPECT_EQ(records().size(), 1);
}

// A restore replaces the whole library: while another program has it open (on
// SQLite too) the restore is refused and nothing changes; once that program has
// gone, it goes through. On SQLite the restoring program's own connection neither
// keeps it from running nor hides the other program.
TEST_P(BackupRestore, RefusedWhileAnotherProgramHasTheLibraryOpenAndAllowedOnceItHasGone) {
    const bool sqlite = GetParam() == Backend::SQLite;
    {
        auto db = database->open();
        addRecord(*db, QStringLiteral("0001"), kMarc[0]);
    }
    QString error;
    ASSERT_TRUE(backupDatabase(database->cs, file(QStringLiteral("folium.bak")), &error)) << error.toStdString();
    {
        auto db = database->open();
        addRecord(*db, QStringLiteral("0002"), QStringLiteral("a loan made after the backup, say"));
    }
    std::unique_ptr<db::Database> mine;
    if (sqlite) mine = database->open();
    {
        OtherProgram desk(db::testing::asProgram("vexa", opening(database->cs)));
        ASSERT_EQ(desk.said(), QStringLiteral("open"));
        FailureCause cause = FailureCause::File;
        EXPECT_FALSE(restoreDatabase(database->cs, file(QStringLiteral("folium.bak")), &error, &cause));
        // The program named as the launcher names it; the embedded library names
        // where it runs, the server the workstation and login.
        EXPECT_EQ(error, sqlite ? db::libraryInUseRefusal({QStringLiteral("图书流通，") + platform::processPlace(desk.pid())})
                                : QStringLiteral("还有1个其它程序连接着数据库：127.0.0.1上的图书流通（登录账号[postgres]）。"));
        EXPECT_EQ(cause, FailureCause::InUse);
        EXPECT_EQ(records().size(), 2);
    }
    ASSERT_TRUE(restoreDatabase(database->cs, file(QStringLiteral("folium.bak")), &error)) << error.toStdString();
    EXPECT_EQ(records().size(), 1);
    if (mine) {
        EXPECT_EQ(mine->scalar(QStringLiteral("select count(*) from sm")).toInt(), 1);
    }
}

// The embedded library's lock: a program that opens it while a restore holds it is
// refused at once, and may open it once the restore is done; a restore is not kept
// from running by its own program's connections.
// A restore that makes the embedded library's file anew makes it at the name given:
// a link planted there, pointing nowhere yet, is refused, never followed.
TEST(EmbeddedRestore, ALinkAtTheLibrarysNameIsRefusedNotFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OwnDatabase library(Backend::SQLite, dir.path());
    const QString file = dir.filePath(QStringLiteral("library.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(library.cs, file, &error)) << error.toStdString();

    const QString pointedAt = dir.filePath(QStringLiteral("elsewhere.db"));
    const QString name = dir.filePath(QStringLiteral("restored.db"));
    ASSERT_EQ(::symlink(QFile::encodeName(pointedAt).constData(), QFile::encodeName(name).constData()), 0);
    FailureCause cause = FailureCause::Database;
    EXPECT_FALSE(restoreDatabase(db::ConnectionString::sqlite(name), file, &error, &cause));
    EXPECT_EQ(cause, FailureCause::File);
    EXPECT_EQ(error, QStringLiteral("无法建立数据库文件：") + name);
    EXPECT_FALSE(QFileInfo::exists(pointedAt));
    EXPECT_TRUE(QFileInfo(name).isSymLink());

    // Where nothing is at the name, the file is made and the library restored, its owner's alone.
    const QString fresh = dir.filePath(QStringLiteral("fresh.db"));
    ASSERT_TRUE(restoreDatabase(db::ConnectionString::sqlite(fresh), file, &error)) << error.toStdString();
    EXPECT_EQ(QFile::permissions(fresh) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
}

TEST(EmbeddedLibraryUse, OpenedDuringARestoreIsRefusedAndOwnConnectionsDoNotCount) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const db::ConnectionString cs = db::ConnectionString::sqlite(dir.filePath(QStringLiteral("folium.db")));
    QString error;
    auto first = db::Database::open(cs, &error);
    ASSERT_TRUE(first) << error.toStdString();
    auto second = db::Database::open(cs, &error);
    ASSERT_TRUE(second) << error.toStdString();
    {
        auto alone = db::LibraryToItself::take(cs.database, &error);
        ASSERT_TRUE(alone) << error.toStdString();
        // The restoring program opens it meanwhile as it likes.
        EXPECT_TRUE(db::Database::open(cs, &error)) << error.toStdString();
        OtherProgram desk(opening(cs));
        EXPECT_EQ(desk.said(), QStringLiteral("refused: ") + db::libraryBeingRestored());
    }
    OtherProgram desk(opening(cs));
    EXPECT_EQ(desk.said(), QStringLiteral("open"));
    EXPECT_FALSE(db::LibraryToItself::take(cs.database, &error));
    EXPECT_EQ(error, db::libraryInUseRefusal({platform::programPlace(desk.pid())}));
    desk.end();
    second.reset();
    EXPECT_TRUE(db::LibraryToItself::take(cs.database, &error)) << error.toStdString();
}

// The embedded library and another user of the machine: the library's file and its
// journal files are kept from users outside its owner and group once its owner's
// program opens it; a user who may only read it (the file left readable by an
// earlier version) holds no lock that keeps a restore off, whatever bytes he locks;
// a user who may write it does, and the refusal names his process and user.
TEST(EmbeddedLibraryUse, AnotherUserHoldsARestoreOffOnlyWhereHeMayWriteAndIsNamed) {
    db::testing::ensureQtApplication();
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody) GTEST_SKIP() << "needs root and the user nobody";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther | QFileDevice::ExeOther));
    const db::ConnectionString cs = db::ConnectionString::sqlite(dir.filePath(QStringLiteral("folium.db")));
    const QString backup = dir.filePath(QStringLiteral("folium.bak"));
    const mode_t umaskBefore = ::umask(022);
    const auto others = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07) : -1;
    };
    QString error;
    {
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(others(cs.database + QLatin1String(suffix)), 0) << suffix;
    }
    ::umask(umaskBefore);
    ASSERT_TRUE(backupDatabase(cs, backup, &error)) << error.toStdString();

    // As nobody: what came of opening the library for its lock, and of a read lock
    // (fcntl's `command`: an open file description's or a process's) on every byte
    // beyond SQLite's own.
    const auto asNobody = [&](bool readLock, int command = F_OFD_SETLK) {
        return [&, readLock, command] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) return QStringLiteral("no setuid");
            QString refused;
            // Held until the program ends.
            const auto use = *new std::shared_ptr<db::LibraryUse>(db::useLibraryFile(cs.database, &refused));
            QString said = use ? QStringLiteral("holds") : refused.isEmpty() ? QStringLiteral("none") : refused;
            if (readLock) {
                const int fd = ::open(QFile::encodeName(cs.database).constData(), O_RDONLY | O_CLOEXEC);
                struct flock lock {};
                lock.l_type = F_RDLCK;
                lock.l_whence = SEEK_SET;
                lock.l_start = off_t(1) << 61;
                lock.l_len = off_t(1) << 62;
                said += fd >= 0 && ::fcntl(fd, command, &lock) == 0 ? QStringLiteral(" read-locked") : QStringLiteral(" not read");
            }
            return said;
        };
    };
    // Readable by every user, as an earlier version may have left it: nobody reads it
    // and locks what he can, with either kind of lock, which keeps no restore off.
    for (const int command : {F_OFD_SETLK, F_SETLK}) {
        SCOPED_TRACE(command == F_SETLK ? "classic lock" : "open file description's lock");
        ASSERT_TRUE(QFile::setPermissions(cs.database, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther));
        OtherProgram reader(asNobody(true, command));
        ASSERT_EQ(reader.said(), QStringLiteral("none read-locked"));
        EXPECT_TRUE(restoreDatabase(cs, backup, &error)) << error.toStdString();
        // Opened by its owner's program, the file is no other user's to read anew.
        EXPECT_EQ(others(cs.database), 0);
        OtherProgram late(asNobody(true));
        EXPECT_EQ(late.said(), QStringLiteral("none not read"));
    }
    // A file every user may write: nobody's program holds it like any other, and is named.
    ASSERT_EQ(::chmod(QFile::encodeName(cs.database).constData(), 0666), 0);
    OtherProgram writer(asNobody(false));
    ASSERT_EQ(writer.said(), QStringLiteral("holds"));
    EXPECT_FALSE(restoreDatabase(cs, backup, &error));
    EXPECT_EQ(error, db::libraryInUseRefusal({platform::programPlace(writer.pid())}));
    EXPECT_TRUE(error.contains(QStringLiteral("用户 nobody"))) << error.toStdString();
    writer.end();
    EXPECT_TRUE(restoreDatabase(cs, backup, &error)) << error.toStdString();
}

// Links another user planted on the way to what a backup or an embedded restore
// writes (seen with the system's fs.protected_symlinks off): a folder link in a
// shared folder (mode 1777) pointing to root's folder, which holds the library and
// its backup, and a link at a library's name pointing to that library. The backup
// through the folder link, the restore through it and the restore to the linked
// name are refused in Chinese naming the link, the backup file and the library
// they point to unchanged; root's own link there is followed.
TEST(EmbeddedLibraryLinks, AnotherUsersLinkOnTheWayIsRefused) {
    db::testing::ensureQtApplication();
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link (lchown) needs root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString own = dir.filePath(QStringLiteral("own"));
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(own));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const auto plant = [](const QString& to, const QString& link, uid_t owner) {
        return QFile::link(to, link) && ::lchown(QFile::encodeName(link).constData(), owner, owner) == 0;
    };
    const QString folderLink = shared + QStringLiteral("/nobodys");
    const QString libraryLink = shared + QStringLiteral("/library.db");
    ASSERT_TRUE(plant(own, folderLink, 65534));
    ASSERT_TRUE(plant(own + QStringLiteral("/folium.db"), libraryLink, 65534));
    ASSERT_TRUE(plant(own, shared + QStringLiteral("/roots"), 0));

    const db::ConnectionString cs = db::ConnectionString::sqlite(own + QStringLiteral("/folium.db"));
    const QString backup = own + QStringLiteral("/folium.bak");
    const auto titles = [&] {
        auto db = db::Database::open(cs);
        return db ? db->scalar(QStringLiteral("select count(*) from sm")).toInt() : -1;
    };
    QString error;
    {
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0001", "题名", kMarc[0]});
    }
    ASSERT_TRUE(backupDatabase(cs, backup, &error)) << error.toStdString();
    {
        auto db = db::Database::open(cs);
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0002", "题名", kMarc[1]});
    }
    QFile kept(backup);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray backupBytes = kept.readAll();
    kept.close();
    const auto ownFolder = [&] { return QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    const QStringList ownBefore = ownFolder();

    const QString planted = QStringLiteral("路径中的[%1]是用户 nobody 建立的符号链接，本程序不跟随其他用户建立的链接写入文件");
    const struct {
        const char* what;
        std::function<bool(FailureCause*)> run;
        QString said;  // the file's cause: no advice to close programs
    } cases[] = {
        {"a backup through the folder link", [&](FailureCause* cause) { return backupDatabase(cs, folderLink + QStringLiteral("/folium.bak"), &error, cause); },
         QStringLiteral("无法写入备份文件[%1/folium.bak]：").arg(folderLink) + planted.arg(folderLink)},
        {"a restore through the folder link",
         [&](FailureCause* cause) {
             return restoreDatabase(db::ConnectionString::sqlite(folderLink + QStringLiteral("/folium.db")), backup, &error, cause);
         },
         QStringLiteral("不能恢复到数据库文件[%1/folium.db]：").arg(folderLink) + planted.arg(folderLink) + QStringLiteral("。")},
        {"a restore to the link at the name", [&](FailureCause* cause) { return restoreDatabase(db::ConnectionString::sqlite(libraryLink), backup, &error, cause); },
         QStringLiteral("不能恢复到数据库文件[%1]：").arg(libraryLink) + planted.arg(libraryLink) + QStringLiteral("。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailureCause cause = FailureCause::Database;
        error.clear();
        EXPECT_FALSE(c.run(&cause));
        EXPECT_EQ(error, c.said);
        EXPECT_EQ(cause, FailureCause::File);
        EXPECT_EQ(titles(), 2);
        EXPECT_EQ(ownFolder(), ownBefore);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), backupBytes);
        kept.close();
    }
    EXPECT_TRUE(restoreDatabase(db::ConnectionString::sqlite(shared + QStringLiteral("/roots/folium.db")), backup, &error))
        << error.toStdString();
    EXPECT_EQ(titles(), 1);
}

// The embedded library in a folder another user owns, which he swaps for a link to
// root's folder (another library, of the same file name) the moment the restore's
// scratch copy appears: the restore goes on in the folder it checked, and the other
// library keeps its rows, nothing of the restore left beside it.
TEST(EmbeddedRestore, AFolderSwappedForALinkMidwayReplacesNothingElse) {
    db::testing::ensureQtApplication();
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder and link need root";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString own = dir.filePath(QStringLiteral("own"));
    const QString his = shared + QStringLiteral("/nobodys");
    ASSERT_TRUE(QDir().mkpath(his) && QDir().mkpath(own));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(his).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(his).constData(), 0777), 0);

    const auto titles = [](const QString& path) {
        auto db = db::Database::open(db::ConnectionString::sqlite(path));
        return db ? db->scalar(QStringLiteral("select count(*) from sm")).toInt() : -1;
    };
    const auto library = [](const QString& path, int records) {
        auto db = db::Database::open(db::ConnectionString::sqlite(path));
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        for (int i = 0; i < records; ++i)
            db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {QString::number(i), "题名", kMarc[0]});
    };
    const QString other = own + QStringLiteral("/folium.db");
    const QString target = his + QStringLiteral("/folium.db");
    library(other, 5);
    library(target, 2);
    const QString backup = dir.filePath(QStringLiteral("folium.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(db::ConnectionString::sqlite(target), backup, &error)) << error.toStdString();
    {
        auto db = db::Database::open(db::ConnectionString::sqlite(target));
        db->execute(QStringLiteral("delete from sm"));
    }
    const auto ownFolder = [&] { return QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
    const QStringList ownBefore = ownFolder();

    const QString moved = shared + QStringLiteral("/nobodys.old");
    bool swapped = false;
    whenScratchMade([&](const QString&) {
        if (swapped) return;
        swapped = QFile::rename(his, moved) && QFile::link(own, his) && ::lchown(QFile::encodeName(his).constData(), 65534, 65534) == 0;
    });
    const bool restored = restoreDatabase(db::ConnectionString::sqlite(target), backup, &error);
    whenScratchMade({});
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(restored) << error.toStdString();
    EXPECT_EQ(titles(other), 5);
    EXPECT_EQ(ownFolder(), ownBefore);
    EXPECT_EQ(titles(moved + QStringLiteral("/folium.db")), 2);
}

// Another user's file at the library's name (his, writable by all, in a folder every
// user may write) is refused as a backup refuses it, and left as it was.
TEST(EmbeddedRestore, AnotherUsersFileAtTheNameIsRefused) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OwnDatabase library(Backend::SQLite, dir.path());
    const QString backup = dir.filePath(QStringLiteral("folium.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(library.cs, backup, &error)) << error.toStdString();
    PlantedName planted(dir.filePath(QStringLiteral("shared/folium.db")));
    if (!planted.plant(PlantedName::Kind::OthersFile)) GTEST_SKIP() << "another user's file needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(planted.path()).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(planted.path()).absolutePath()).constData(), 01777), 0);
    FailureCause cause = FailureCause::Database;
    EXPECT_FALSE(restoreDatabase(db::ConnectionString::sqlite(planted.path()), backup, &error, &cause));
    EXPECT_EQ(error, QStringLiteral("不能恢复到数据库文件[%1]：%2。").arg(planted.path(), planted.reason()));
    EXPECT_EQ(cause, FailureCause::File);
    EXPECT_TRUE(planted.unchanged());
}

// The library one machine's librarians share (its folder's group, writable by none
// outside it) is another user's file to all but one of them: any member restores it,
// and it stays the group's.
TEST(EmbeddedRestore, TheLibraryItsFoldersGroupSharesIsRestoredByAnotherMember) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const QByteArray folder = QFile::encodeName(shared);
    ASSERT_EQ(::chown(folder.constData(), 0, 65534), 0);
    ASSERT_EQ(::chmod(folder.constData(), 02770), 0);
    OwnDatabase library(Backend::SQLite, shared);
    const QString backup = dir.filePath(QStringLiteral("folium.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(library.cs, backup, &error)) << error.toStdString();
    const QByteArray file = QFile::encodeName(library.cs.database);
    ASSERT_EQ(::chown(file.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.constData(), 0660), 0);
    EXPECT_TRUE(restoreDatabase(library.cs, backup, &error)) << error.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(file.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(65534));
    EXPECT_EQ(st.st_gid, gid_t(65534));
    EXPECT_EQ(st.st_mode & 07777, mode_t(0660));
}

// Another user's library file of the folder's group is no shared library where its
// owner is no member of the group, nor in a folder every user may write (a setgid
// folder gives its group to any user's file made there): the restore refuses it as
// any other user's file, and his file stays as it was, bytes, owner and mode.
TEST(EmbeddedRestore, AFileOfTheFoldersGroupIsSharedOnlyByAMemberInAFolderOfTheGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root";
    db::testing::ensureQtApplication();
    const struct {
        const char* what;
        gid_t group;  // the folder's, and so the file's
        mode_t folderMode;
    } cases[] = {
        {"a setgid folder every user may write, its owner in the group", 65534, 03777},
        {"a setgid folder of a group its owner is not in", 0, 02770},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString shared = dir.filePath(QStringLiteral("shared"));
        ASSERT_TRUE(QDir().mkpath(shared));
        const QByteArray folder = QFile::encodeName(shared);
        ASSERT_EQ(::chown(folder.constData(), 0, c.group), 0);
        ASSERT_EQ(::chmod(folder.constData(), c.folderMode), 0);
        OwnDatabase library(Backend::SQLite, shared);
        const QString backup = dir.filePath(QStringLiteral("folium.bak"));
        QString error;
        ASSERT_TRUE(backupDatabase(library.cs, backup, &error)) << error.toStdString();
        const QByteArray file = QFile::encodeName(library.cs.database);
        ASSERT_EQ(::chown(file.constData(), 65534, c.group), 0);
        ASSERT_EQ(::chmod(file.constData(), 0640), 0);
        const auto bytes = [&] {
            QFile f(library.cs.database);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        FailureCause cause = FailureCause::Database;
        EXPECT_FALSE(restoreDatabase(library.cs, backup, &error, &cause));
        EXPECT_EQ(error, QStringLiteral("不能恢复到数据库文件[%1]：%2。").arg(library.cs.database, platform::othersFileReason(65534)));
        EXPECT_EQ(cause, FailureCause::File);
        EXPECT_TRUE(bytes() == before) << "his file was written";
        struct stat st {};
        ASSERT_EQ(::stat(file.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, uid_t(65534));
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
    }
}

// An older backup (taken by an earlier version of the programs) is brought up to
// this version's tables as it is restored, keeping its rows.
TEST_P(BackupRestore, AnOlderBackupIsUpgradedAsItIsRestored) {
    // Empties the database: a new file, or a new public schema on the server.
    auto emptyDatabase = [&] {
        if (GetParam() == Backend::SQLite) {
            QFile::remove(database->cs.database);
            QFile::remove(database->cs.database + QStringLiteral("-wal"));
            QFile::remove(database->cs.database + QStringLiteral("-shm"));
        } else {
            auto db = database->open();
            db->execute(QStringLiteral("drop schema public cascade"));
            db->execute(QStringLiteral("create schema public"));
        }
    };
    emptyDatabase();
    {
        // The tables exactly as the first version of the programs made them.
        QFile fixture(qEnvironmentVariable("FOLIUM_SOURCE_DIR") +
                      QStringLiteral("/common/db/tests/fixtures/schema_v1_%1.sql")
                          .arg(GetParam() == Backend::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgres")));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << fixture.fileName().toStdString();
        QStringList lines;
        for (const QString& line : QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n')))
            if (!line.startsWith(QLatin1String("--"))) lines << line;
        auto db = database->open();
        for (const QString& statement : lines.join(QLatin1Char('\n')).split(QStringLiteral(";\n")))
            if (!statement.trimmed().isEmpty()) db->execute(statement);
        // Version 1 kept amounts as decimals.
        db::testing::writeAsOlderVersion(*db, QStringLiteral("insert into sm (kzh, sm, marc, jg) values (?, ?, ?, ?)"),
                    {QStringLiteral("0001"), QStringLiteral("旧版题名"), kMarc[0], QStringLiteral("12.50")});
        ASSERT_EQ(db::storedSchemaVersion(*db), 1);
    }
    QString error;
    ASSERT_TRUE(backupDatabase(database->cs, file(QStringLiteral("v1.bak")), &error)) << error.toStdString();

    // The live database is of this version when the old backup comes back.
    emptyDatabase();
    {
        auto db = database->open();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
    }
    ASSERT_TRUE(restoreDatabase(database->cs, file(QStringLiteral("v1.bak")), &error)) << error.toStdString();

    auto db = database->open();
    EXPECT_EQ(db::storedSchemaVersion(*db), db::kSchemaVersion);
    EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
    const db::ResultTable t = db->select(QStringLiteral("select kzh, marc, jg from sm"));
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.row(0).text(0), QStringLiteral("0001"));
    EXPECT_EQ(t.row(0).text(1).toUtf8(), kMarc[0].toUtf8());
    EXPECT_EQ(t.row(0).money(2).cents(), 1250);  // whole cents since version 3
    // Upgraded in the working copy, the library's terminals' role is still named for
    // the library, not for the copy: the library's terminals keep reading it.
    if (GetParam() == Backend::PostgreSQL) {
        EXPECT_EQ(db::terminalsRole(*db), db::terminalsRoleName(database->cs.database));
    }
}

// A library on the PostgreSQL test server under a name of the test's choosing, made
// and owned by the server's administrator, whom the tests play.
// Every name the test makes starts with the marker of this run, and every database
// whose name starts with it is dropped with the library.
class ServerLibrary {
public:
    // `second`: on the second test server, another server than the first.
    ServerLibrary(const QString& marker, const QString& name, bool second = false) : m_marker(marker) {
        QString error;
        if (!(second ? db::testing::secondServer(&m_server, &error) : db::testing::testServer(&m_server, &error)))
            throw std::runtime_error(error.toStdString());
        cs = m_server;
        cs.database = name;
        dropAll();
        auto server = master();
        server->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(name)) + db::newDatabaseOptions(*server));
        auto db = open();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        // Its staff login: a restore over the library the administrator owns gives
        // the restored library to it.
        db::testing::makeStaffLoginFor(*server, name);
    }
    ~ServerLibrary() {
        dropAll();
        // The roles the test made for its libraries (their terminals' roles and logins).
        auto server = master();
        const db::ResultTable roles = server->select(
            QStringLiteral("select rolname from pg_roles where starts_with(cast(rolname as text), ?) order by rolcanlogin desc"),
            {m_marker});
        for (const QVariantList& row : roles.rows) {
            try {
                server->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(row.value(0).toString())));
            } catch (const db::DbError&) {
            }
        }
    }
    // The administrator's connection, working on the library's tables.
    std::unique_ptr<db::Database> open() {
        QString error;
        auto db = db::Database::open(cs, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        db::testing::workOnLibraryTables(*db);
        return db;
    }
    std::unique_ptr<db::Database> master() {
        QString error;
        auto db = db::Database::open(m_server, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        return db;
    }
    // The databases on the server whose names start with the marker.
    QStringList databases() {
        const db::ResultTable t = master()->select(
            QStringLiteral("select datname from pg_database where starts_with(cast(datname as text), ?) order by 1"),
            {m_marker});
        QStringList names;
        for (const QVariantList& row : t.rows) names << row.value(0).toString();
        return names;
    }
    void create(const QString& name) {
        auto server = master();
        server->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(name)) + db::newDatabaseOptions(*server));
    }
    QStringList titles() {
        auto db = open();
        QStringList rows;
        QSqlQuery q = db->exec(QStringLiteral("select kzh from sm order by kzh"));
        while (q.next()) rows << q.value(0).toString();
        return rows;
    }

    db::ConnectionString cs;

private:
    void dropAll() {
        auto server = master();
        for (const QString& name : databases())
            server->execute(QStringLiteral("drop database if exists %1 with (force)").arg(db::quotedAnyName(name)));
    }
    QString m_marker;
    db::ConnectionString m_server;
};

// Names of this run: a marker of this process (`chinese`: in Chinese characters,
// three of them, else in letters and digits) and the case's number, then `rest`.
QString runMarker(int n, bool chinese) {
    const uint v = uint(::getpid()) * 32 + uint(n);
    if (!chinese) return QStringLiteral("bk%1n%2").arg(::getpid()).arg(n);
    QString marker;
    for (int i = 0; i < 3; ++i) marker += QChar(0x4E00 + ((v >> (i * 9)) & 511));  // three bytes each in UTF-8
    return marker;
}
QString repeated(const QString& text, int times) { return text.repeated(times); }
QString padded(const QString& marker, int bytes) { return marker + QString(bytes - int(marker.toUtf8().size()), QLatin1Char('a')); }

// Whatever name the rule for a library's names allows, the restore works within
// the server's 63 bytes a name, never takes the library's own name for its working
// copies, and so keeps the library and restores it.
TEST(RestoreUnderAnyName, KeepsTheLibraryAndRestoresIt) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* what;
        bool chinese;
        std::function<QString(const QString&)> name;  // from the marker
        int bytes;
    };
    const Case cases[] = {
        {"21 Chinese characters", true, [](const QString& m) { return m + repeated("书", 18); }, 63},
        {"53 bytes: the working names fit whole", true, [](const QString& m) { return m + repeated("书", 14) + "ab"; }, 53},
        {"54 bytes: one byte too many", true, [](const QString& m) { return m + repeated("书", 15); }, 54},
        {"a cut inside a character", true, [](const QString& m) { return m + "x" + repeated("书", 17); }, 61},
        {"63 bytes of Latin letters", false, [](const QString& m) { return padded(m, 63); }, 63},
        {"ending in the working names' word", false, [](const QString& m) { return padded(m, 48) + "_restoring_x"; }, 60},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString marker = runMarker(++n, c.chinese);
        const QString name = c.name(marker);
        if (c.bytes) {
            ASSERT_EQ(name.toUtf8().size(), c.bytes);
        }
        ServerLibrary library(marker, name);
        // The name the server gave the library.
        const QStringList made = library.databases();
        ASSERT_EQ(made.size(), 1);
        {
            auto db = library.open();
            db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0001", "题名", kMarc[0]});
        }
        const QString file = QDir(dir.path()).filePath(QStringLiteral("%1.bak").arg(n));
        QString error;
        ASSERT_TRUE(backupDatabase(library.cs, file, &error)) << error.toStdString();
        {
            auto db = library.open();
            db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0002", "以后", "b"});
        }
        EXPECT_TRUE(restoreDatabase(library.cs, file, &error)) << error.toStdString();
        // The library is there, and nothing beside it; it bears no working copy's mark.
        ASSERT_EQ(library.databases(), made);
        EXPECT_TRUE(library.master()
                        ->scalar(QStringLiteral("select shobj_description(oid, 'pg_database') from pg_database "
                                                "where datname = ?"),
                                 {made.first()})
                        .isNull());
        EXPECT_EQ(library.titles(), QStringList{"0001"});
        auto db = library.open();
        EXPECT_EQ(db::libraryName(*db), QStringLiteral("测试图书馆"));
    }
}

// A reader with a copy on loan: the borrower a terminal of the library reads.
void lend(db::Database& db, const QString& card) {
    db.execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {card, QStringLiteral("题名"), "m"});
    db.execute(QStringLiteral("insert into scxx (tmh, kzh, zt) values (?, ?, ?)"), {card, card, QStringLiteral("借出")});
    db.execute(QStringLiteral("insert into reader (dzzh, dzxm, dzdw) values (?, ?, ?)"), {card, QStringLiteral("读者") + card, "u"});
    db.execute(QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)"),
               {card, card, QDate(2026, 3, 1), QDate(2026, 3, 31)});
}

// What a new terminal's login of the library of `cs` reads of the library `other`
// (its card numbers of the current borrowers), and whether the search's judging
// of a terminal's login there accepts it; "refused: ..." when it reads nothing.
struct TerminalSees {
    bool accepted = false;
    QString borrowers;
};
TerminalSees terminalOf(const db::ConnectionString& cs, const db::ConnectionString& other, const QString& machine) {
    QString error;
    auto library = db::Database::open(cs, &error);
    if (!library) throw std::runtime_error(error.toStdString());
    const db::SearchLogin login = db::createSearchLogin(*library, db::searchLoginName(cs.database, machine));
    db::ConnectionString there = other;
    there.user = login.name;
    there.password = login.password;
    auto terminal = db::Database::openReadOnly(there, &error);
    // Another library takes it not even at connection.
    if (!terminal && error.startsWith(db::notTheLibrarysLogin(there)))
        return {false, QStringLiteral("refused")};
    if (!terminal) throw std::runtime_error(error.toStdString());
    TerminalSees sees;
    sees.accepted = db::judgeLogin(*terminal, db::terminalsRole(*terminal)).beyond == db::LoginBeyond::Nothing;
    try {
        QStringList cards;
        QSqlQuery q = terminal->exec(QStringLiteral("select dzzh from current_borrowers order by dzzh"));
        while (q.next()) cards << q.value(0).toString();
        sees.borrowers = cards.join(QLatin1Char(' '));
    } catch (const db::DbError&) {
        sees.borrowers = QStringLiteral("refused");
    }
    return sees;
}

// A backup restores on a server that never held the library, under its own name
// and under another, with nothing made there first but the library's staff login
// (配置数据库 makes it; without it the restore is refused): neither the login that
// owned it nor its terminals' role is on that server. The library is whole at
// once: the staff work in it, its terminals' role is its own, a new terminal reads it.
TEST(RestoreOnAnotherServer, ALibraryComesBackWhereItNeverWasUnderItsNameAndAnother) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(40, false);
    const QString name = marker + QStringLiteral("_lib");
    const QString file = dir.filePath(QStringLiteral("moved.bak"));
    {
        // Owned on the first server by a login the second does not have.
        ServerLibrary first(marker, name);
        const QString owner = marker + QStringLiteral("_owner");
        {
            auto server = first.master();
            server->execute(QStringLiteral("create role %1 login createrole").arg(db::quotedAnyName(owner)));
            server->execute(QStringLiteral("drop database %1").arg(db::quotedAnyName(name)));
            server->execute(QStringLiteral("create database %1 owner %2").arg(db::quotedAnyName(name), db::quotedAnyName(owner)) +
                            db::newDatabaseOptions(*server));
        }
        db::ConnectionString ownerCs = first.cs;
        ownerCs.user = owner;
        QString error;
        {
            auto db = db::Database::open(ownerCs, &error);
            ASSERT_TRUE(db) << error.toStdString();
            db::testing::workOnLibraryTables(*db);
            db::createDatabase(*db, QStringLiteral("测试图书馆"));
            lend(*db, QStringLiteral("R1"));
            db::createSearchLogin(*db, db::searchLoginName(name, QStringLiteral("old")));
        }
        ASSERT_TRUE(backupDatabase(ownerCs, file, &error)) << error.toStdString();
    }
    ServerLibrary second(marker, marker + QStringLiteral("_placeholder"), true);
    for (const QString& as : {name, marker + QStringLiteral("_branch")}) {
        SCOPED_TRACE(as.toStdString());
        db::ConnectionString cs = second.cs;
        cs.database = as;
        db::ConnectionString staff = cs;
        staff.user = db::staffLoginName(as);
        staff.password.clear();  // the test server trusts its logins
        QString error;
        EXPECT_FALSE(restoreDatabase(cs, file, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("数据库服务器上没有图书馆[%1]的馆员账号[%2]").arg(as, staff.user)))
            << error.toStdString();
        second.master()->execute(QStringLiteral("create role %1 login").arg(db::quotedAnyName(staff.user)));
        ASSERT_TRUE(restoreDatabase(cs, file, &error)) << error.toStdString();
        auto db = db::Database::open(staff, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
        EXPECT_EQ(db::libraryName(*db), QStringLiteral("测试图书馆"));
        // The staff write in it at once.
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0002", "以后", "b"});
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from sm")).toInt(), 2);
        EXPECT_EQ(db::terminalsRole(*db), db::terminalsRoleName(as));
        const TerminalSees sees = terminalOf(cs, cs, QStringLiteral("new"));
        EXPECT_TRUE(sees.accepted);
        EXPECT_EQ(sees.borrowers, QStringLiteral("R1"));
        // The loans' triggers came back with it: a loan deleted under its renewal
        // counter leaves the counter marked for the circulation program's start.
        db->execute(QStringLiteral("insert into tsxj (dzzh, tmh, cnt) values (?, ?, ?)"), {"R1", "R1", 1});
        db->execute(QStringLiteral("delete from lt where tmh=?"), {"R1"});
        EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from tsxj_chk where dzzh=? and tmh=?"), {"R1", "R1"}).toInt(), 1);
    }
}

void backedUp(ServerLibrary& library, const QString& file);

// A login the server does not let make the database is told so in Chinese, with
// what to do, and nothing changes.
TEST(RestoreOnAnotherServer, ALoginThatMayNotMakeTheDatabaseIsToldWhatToDo) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(42, false);
    const QString name = marker + QStringLiteral("_lib");
    ServerLibrary library(marker, name);
    const QString file = dir.filePath(QStringLiteral("clerk.bak"));
    backedUp(library, file);
    const QString clerk = marker + QStringLiteral("_clerk");
    library.master()->execute(QStringLiteral("create role %1 login nocreatedb").arg(db::quotedAnyName(clerk)));
    const struct {
        const char* what;
        QString database;
        QString refusal;
    } cases[] = {
        {"a new database", marker + QStringLiteral("_new"),
         QStringLiteral("登录账号[%1]不能在数据库服务器上建立数据库，不能恢复数据库[%2]：恢复要用可以建立数据库的账号"
                        "（数据库服务器的管理员，如 postgres）。请在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]"
                        "中填入这个账号和它的密码，再按[恢复数据库]。")
             .arg(clerk, marker + QStringLiteral("_new"))},
        {"another login's library", name,
         QStringLiteral("登录账号[%1]不能代数据库[%2]的所有者[%3]建立数据库，不能恢复：请用数据库服务器的超级用户（如 postgres）"
                        "的账号恢复。")
             .arg(clerk, name, db::staffLoginName(name))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::ConnectionString cs = library.cs;
        cs.user = clerk;
        cs.database = c.database;
        QString error;
        EXPECT_FALSE(restoreDatabase(cs, file, &error));
        EXPECT_EQ(error, c.refusal);
        EXPECT_EQ(library.databases(), QStringList{name});
        EXPECT_EQ(library.titles(), (QStringList{"0001", "0002"}));
    }
}

// A library restored beside the original under another name, and another server's
// library of the same name restored here under a third, each have terminals of
// their own: a terminal's login reads only its own library's borrowers and the
// search's judging of a terminal's login in any other library refuses it.
TEST(RestoreOnAnotherServer, EachRestoredLibraryHasTerminalsOfItsOwn) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(41, false);
    const QString name = marker + QStringLiteral("_lib");
    ServerLibrary original(marker, name);
    ServerLibrary elsewhere(marker, name, true);  // the same name on another server
    QString error;
    {
        auto db = elsewhere.open();
        lend(*db, QStringLiteral("B1"));
    }
    ASSERT_TRUE(backupDatabase(elsewhere.cs, dir.filePath(QStringLiteral("elsewhere.bak")), &error)) << error.toStdString();
    {
        auto db = original.open();
        lend(*db, QStringLiteral("R1"));
        db::createSearchLogin(*db, db::searchLoginName(name));
    }
    ASSERT_TRUE(backupDatabase(original.cs, dir.filePath(QStringLiteral("original.bak")), &error)) << error.toStdString();
    {
        auto db = original.open();
        lend(*db, QStringLiteral("R2"));  // after the copy was made
    }
    db::ConnectionString copy = original.cs, branch = original.cs;
    copy.database = marker + QStringLiteral("_copy");
    branch.database = marker + QStringLiteral("_branch");
    // Each under a name 配置数据库 made the staff login of.
    for (const db::ConnectionString* as : {&copy, &branch})
        original.master()->execute(
            QStringLiteral("create role %1 login").arg(db::quotedAnyName(db::staffLoginName(as->database))));
    ASSERT_TRUE(restoreDatabase(copy, dir.filePath(QStringLiteral("original.bak")), &error)) << error.toStdString();
    ASSERT_TRUE(restoreDatabase(branch, dir.filePath(QStringLiteral("elsewhere.bak")), &error)) << error.toStdString();

    const struct {
        const db::ConnectionString* cs;
        const char* borrowers;
    } libraries[] = {{&original.cs, "R1 R2"}, {&copy, "R1"}, {&branch, "B1"}};
    QStringList roles;
    for (const auto& library : libraries) {
        auto db = db::Database::open(*library.cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        roles << db::terminalsRole(*db);
    }
    EXPECT_EQ(roles, (QStringList{db::terminalsRoleName(name), db::terminalsRoleName(copy.database),
                                  db::terminalsRoleName(branch.database)}));
    for (const auto& own : libraries)
        for (const auto& other : libraries) {
            SCOPED_TRACE((own.cs->database + QStringLiteral(" in ") + other.cs->database).toStdString());
            const TerminalSees sees = terminalOf(*own.cs, *other.cs, other.cs->database.right(4));
            EXPECT_EQ(sees.accepted, own.cs == other.cs);
            EXPECT_EQ(sees.borrowers, own.cs == other.cs ? QString::fromUtf8(own.borrowers) : QStringLiteral("refused"));
        }
}

// Backs `library` up with the title 0001, then adds 0002.
void backedUp(ServerLibrary& library, const QString& file) {
    {
        auto db = library.open();
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0001", "题名", "a"});
    }
    QString error;
    EXPECT_TRUE(backupDatabase(library.cs, file, &error)) << error.toStdString();
    auto db = library.open();
    db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0002", "以后", "b"});
}

// What a run of a restore leaves when it is killed after it has made (or renamed)
// the working database `name`: the database, marked by that run.
std::function<void()> leavesWorkingCopy(ServerLibrary& library, const QString& name, bool replaced) {
    return [&library, name, replaced] {
        auto master = library.master();
        master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(name)) + db::newDatabaseOptions(*master));
        markWorkingCopy(*master, name, replaced, databaseOid(*master, name));
    };
}

// A library under a name that ends as the working names do (one an earlier version
// let a restore give), and a database of the restoring login's side already on the
// server under a working name (an interrupted restore's, or one made by hand), stop
// the restore before anything is made or dropped.
TEST(RestoreUnderAnyName, RefusesWhereAWorkingNameIsTakenAndDropsNothing) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 16;
    for (const QString& suffix : {QStringLiteral("_restoring"), QStringLiteral("_replaced")}) {
        SCOPED_TRACE(suffix.toStdString());
        // 63 bytes ending in the working name's suffix: the working name would be its own.
        const QString marker = runMarker(++n, false);
        const QString name = padded(marker, 63 - int(suffix.size())) + suffix;
        ServerLibrary library(marker, name);
        const QString file = QDir(dir.path()).filePath(marker + QStringLiteral(".bak"));
        backedUp(library, file);
        QString error;
        EXPECT_FALSE(restoreDatabase(library.cs, file, &error));
        EXPECT_EQ(error, QStringLiteral("数据库名[%1]以“%2”结尾，与恢复数据库时所用的临时数据库名相混，不能用作图书馆的数据库名。"
                                        "请换用别的数据库名。")
                             .arg(name, suffix));
        EXPECT_EQ(library.titles(), (QStringList{"0001", "0002"}));
        EXPECT_EQ(library.databases(), QStringList{name});
    }

    const QString marker = runMarker(++n, true);
    const QString name = marker + QStringLiteral("图书馆");
    ServerLibrary library(marker, name);
    const QString file = QDir(dir.path()).filePath(QStringLiteral("left.bak"));
    backedUp(library, file);
    for (const QString& suffix : {QStringLiteral("_restoring"), QStringLiteral("_replaced")}) {
        SCOPED_TRACE(suffix.toStdString());
        library.create(name + suffix);
        QString error;
        FailureCause cause = FailureCause::Database;
        EXPECT_FALSE(restoreDatabase(library.cs, file, &error, &cause));
        EXPECT_EQ(error, QStringLiteral("服务器上已有数据库[%1]（可能是以前中断的恢复留下的），不能恢复数据库[%2]："
                                        "请确认其中没有需要的数据后删除它，再恢复。")
                             .arg(name + suffix, name));
        EXPECT_EQ(cause, FailureCause::WorkingCopy);
        EXPECT_EQ(library.titles(), (QStringList{"0001", "0002"}));
        QStringList both{name, name + suffix};
        both.sort();
        EXPECT_EQ(library.databases(), both);

        // The maintenance windows may drop it: only it, never the library itself.
        const std::optional<WorkingCopy> kept = keptWorkingCopy(library.cs, &error);
        ASSERT_TRUE(kept) << error.toStdString();
        EXPECT_EQ(kept->name, name + suffix);
        WorkingCopy theLibrary;
        theLibrary.name = name;
        theLibrary.oid = library.master()->scalar(QStringLiteral("select oid from pg_database where datname=?"), {name});
        EXPECT_FALSE(dropWorkingCopy(library.cs, theLibrary, &error));
        EXPECT_EQ(error, QStringLiteral("数据库[%1]不是数据库[%1]恢复时所用的临时数据库，不能删除。").arg(name));
        WorkingCopy another = *kept;
        another.oid = theLibrary.oid;  // the name, but no longer the database found
        EXPECT_FALSE(dropWorkingCopy(library.cs, another, &error));
        EXPECT_EQ(library.databases(), both);
        EXPECT_TRUE(dropWorkingCopy(library.cs, *kept, &error)) << error.toStdString();
        EXPECT_EQ(library.databases(), QStringList{name});
        EXPECT_EQ(library.titles(), (QStringList{"0001", "0002"}));
    }
    // Once they are gone, the restore goes on.
    QString error;
    ASSERT_TRUE(restoreDatabase(library.cs, file, &error)) << error.toStdString();
    EXPECT_EQ(library.titles(), QStringList{"0001"});
    EXPECT_EQ(library.databases(), QStringList{name});
}

// A restore killed midway leaves its working copies: the restored copy being made,
// or the replaced library not yet dropped. The next restore knows them as its own
// (their run has ended), takes them away and goes through.
TEST(RestoreAfterAnother, WhatAKilledRestoreLeftIsTakenAwayAndTheRestoreGoesThrough) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(30, true);
    const QString name = marker + QStringLiteral("图书馆");
    ServerLibrary library(marker, name);
    const QString file = dir.filePath(QStringLiteral("killed.bak"));
    backedUp(library, file);
    for (const bool replaced : {false, true}) {
        platform::testing::KilledRun run(
            leavesWorkingCopy(library, name + (replaced ? QStringLiteral("_replaced") : QStringLiteral("_restoring")), replaced),
            true);
        ASSERT_TRUE(run.killed());
    }
    EXPECT_EQ(library.databases().size(), 3);
    QString error;
    ASSERT_TRUE(restoreDatabase(library.cs, file, &error)) << error.toStdString();
    EXPECT_EQ(library.databases(), QStringList{name});
    EXPECT_EQ(library.titles(), QStringList{"0001"});
}

// A restore whose session the administrator ends while it sets up, before the
// working copy is made, says that nothing changed (not "maybe stored"), and the
// library is as it was.
TEST(RestoreAfterAnother, ASessionEndedWhileTheRestoreSetsUpSaysNothingChanged) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(35, false);
    const QString name = marker + QStringLiteral("_library");
    ServerLibrary library(marker, name);
    const QString file = dir.filePath(QStringLiteral("cut.bak"));
    backedUp(library, file);
    // The library's work held here: the restore waits for it, asking again and
    // again, until the test ends its session — not the few seconds after which it
    // gives up, which a busy machine can outgrow before the test sees it asking.
    auto holder = library.master();
    const auto work = db::LibraryWork::take(*holder, name, nullptr);
    ASSERT_TRUE(work);
    db::LibraryWork::setPatienceForTests(std::numeric_limits<int>::max());
    const auto patience = qScopeGuard([] { db::LibraryWork::setPatienceForTests(0); });
    OtherProgram restore([&] {
        QString error;
        FailureCause cause = FailureCause::Database;
        if (restoreDatabase(library.cs, file, &error, &cause)) return QStringLiteral("restored");
        return (cause == FailureCause::Connection ? QStringLiteral("connection: ") : QStringLiteral("other: ")) + error;
    }, false);
    QVariant waiting;
    QElapsedTimer waited;
    waited.start();
    while (!waiting.isValid() && waited.elapsed() < 60000) {
        // Its session asking for the work again: the one statement it runs with a
        // number and the library's name (the driver shows a prepared statement's run).
        waiting = holder->scalar(QStringLiteral("select pid from pg_stat_activity where pid <> pg_backend_pid() "
                                                "and datname = 'postgres' "
                                                "and query ~ ('^EXECUTE \\S+ \\([0-9]+, ''' || ? || '''\\)$')"),
                                 {name});
        if (!waiting.isValid()) QThread::msleep(10);
    }
    ASSERT_TRUE(waiting.isValid()) << "the restore never waited for the library's work";
    holder->scalar(QStringLiteral("select pg_terminate_backend(cast(? as integer))"), {waiting});
    EXPECT_EQ(restore.said(), QStringLiteral("connection: ") +
                                  QStringLiteral("恢复时与数据库服务器的连接中断了，这时还没有做任何改变：数据库[%1]没有改变。"
                                                 "请检查网络和服务器后再恢复。")
                                      .arg(name));
    EXPECT_EQ(library.databases(), QStringList{name});
    EXPECT_EQ(library.titles(), (QStringList{"0001", "0002"}));
}

// Writes `rewritten`, the backup `backup` with every `was` in its archive made `now`
// (as long), the archive also left at `archive`; how many it changed, -1 where it
// could not.
int rewriteArchive(const QString& backup, const QByteArray& was, const QByteArray& now, const QString& rewritten,
                   const QString& archive) {
    QString error;
    const auto header = readBackupHeader(backup, &error);
    if (!header || was.size() != now.size() || !extractPayload(backup, *header, archive, &error)) return -1;
    QFile file(archive);
    if (!file.open(QIODevice::ReadWrite)) return -1;
    QByteArray bytes = file.readAll();
    const int count = int(bytes.count(was));
    bytes.replace(was, now);
    if (!file.seek(0) || file.write(bytes) != bytes.size()) return -1;
    file.close();
    return writeBackupFile(rewritten, *header, archive, &error) ? count : -1;
}

// No text of a backup is read as a client's command, whatever the client tools'
// version. A library whose table comment holds a line "\! touch <file>" restores
// whole, its comment as it was; a backup whose archive was changed so that such a
// line stands outside any string (a client reading the statements as text would run
// it) is refused as a backup that does not load, the library as it was; and the
// loading with a pg_restore that writes its statements as tools before `\restrict`
// did runs nothing either. The file is never made.
TEST(RestoreLoading, NoTextOfTheBackupRunsAsAClientsCommand) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OwnDatabase library(Backend::PostgreSQL, dir.path());
    const QString ran = dir.filePath(QStringLiteral("ran"));
    const QString command = QStringLiteral("\\! touch ") + ran;
    const auto comment = [&] {
        return library.open()->scalar(QStringLiteral("select obj_description(cast('sm' as regclass), 'pg_class')")).toString();
    };
    QString error;

    const QString honest = QStringLiteral("x\n") + command + QStringLiteral("\n");
    // A literal of the test's own: the text holds no quote.
    library.open()->execute(QStringLiteral("comment on table sm is '%1'").arg(honest));
    const QString backup = dir.filePath(QStringLiteral("honest.bak"));
    ASSERT_TRUE(backupDatabase(library.cs, backup, &error)) << error.toStdString();
    library.open()->execute(QStringLiteral("comment on table sm is 'after'"));
    EXPECT_TRUE(restoreDatabase(library.cs, backup, &error)) << error.toStdString();
    EXPECT_EQ(comment(), honest);
    EXPECT_FALSE(QFile::exists(ran));

    // The comment's text in the archive, as long as it was: the string closed, the
    // command on a line of its own, the rest of the line a comment.
    const QString placeholder(120, QLatin1Char('P'));
    library.open()->execute(QStringLiteral("comment on table sm is '%1'").arg(placeholder));
    ASSERT_TRUE(backupDatabase(library.cs, backup, &error)) << error.toStdString();
    library.open()->execute(QStringLiteral("comment on table sm is 'kept'"));
    const QByteArray was = "'" + placeholder.toLatin1() + "'";
    const QByteArray crafted = ("'';\n" + command + QStringLiteral("\n-- ")).toUtf8().leftJustified(was.size(), ' ');
    const QString craftedBackup = dir.filePath(QStringLiteral("crafted.bak"));
    const QString payload = dir.filePath(QStringLiteral("archive"));
    ASSERT_EQ(rewriteArchive(backup, was, crafted, craftedBackup, payload), 1);
    FailureCause cause = FailureCause::InUse;
    EXPECT_FALSE(restoreDatabase(library.cs, craftedBackup, &error, &cause));
    EXPECT_TRUE(error.startsWith(QStringLiteral("备份中的数据不能载入数据库服务器。数据库[%1]没有改变。").arg(library.cs.database)))
        << error.toStdString();
    EXPECT_EQ(cause, FailureCause::Database);
    EXPECT_EQ(comment(), QStringLiteral("kept"));
    EXPECT_FALSE(QFile::exists(ran));

    // A pg_restore whose statements as text hold no `\restrict` (a client before it),
    // with its psql beside it, loading the changed archive into a database of its own.
    QString tool;
    ASSERT_FALSE((tool = findPgTool(QStringLiteral("pg_restore"), 0, &error)).isEmpty()) << error.toStdString();
    const QString older = dir.filePath(QStringLiteral("older"));
    ASSERT_TRUE(QDir().mkpath(older));
    ASSERT_TRUE(QFile::link(QFileInfo(tool).absoluteDir().filePath(QStringLiteral("psql")), older + QStringLiteral("/psql")));
    {
        QFile script(older + QStringLiteral("/pg_restore"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n\"%1\" \"$@\" | grep -v '^\\\\\\(un\\)\\{0,1\\}restrict '\n")
                         .arg(tool)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    db::ConnectionString target = library.cs;
    target.database += QStringLiteral("_older");
    ASSERT_TRUE(db::createServerDatabase(target, &error)) << error.toStdString();
    const ToolRun load = loadArchive(older + QStringLiteral("/pg_restore"), payload, {QStringLiteral("--no-owner")},
                                     pgConnectionArgs(target, target.database), target.password);
    db::dropServerDatabase(target);
    EXPECT_NE(load.end, ToolRun::End::NotStarted) << load.notStarted.toStdString();
    EXPECT_FALSE(QFile::exists(ran));
}

// A backup whose library used an extension the server offers none of (the
// archive's pg_trgm renamed) is refused before anything loads, the extension named
// and the administrator told to install it; the library as it was.
TEST(RestoreLoading, AnExtensionTheServerLacksIsNamedBeforeAnythingLoads) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OwnDatabase library(Backend::PostgreSQL, dir.path());
    if (library.open()->scalar(QStringLiteral("select count(*) from pg_extension where extname = 'pg_trgm'")).toInt() == 0)
        GTEST_SKIP() << "the server has no pg_trgm";
    const QString backup = dir.filePath(QStringLiteral("folium.bak"));
    const QString lacking = dir.filePath(QStringLiteral("lacking.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(library.cs, backup, &error)) << error.toStdString();
    ASSERT_GT(rewriteArchive(backup, "pg_trgm", "pg_nope", lacking, dir.filePath(QStringLiteral("archive"))), 0);
    library.open()->execute(QStringLiteral("comment on table sm is 'kept'"));
    FailureCause cause = FailureCause::InUse;
    EXPECT_FALSE(restoreDatabase(library.cs, lacking, &error, &cause));
    EXPECT_EQ(error, QStringLiteral("数据库服务器上没有安装备份中的数据库所用的扩展（pg_nope，PostgreSQL的contrib组件）。数据库[%1]没有改变。"
                                    "请数据库管理员在服务器上安装后再恢复。")
                         .arg(library.cs.database));
    EXPECT_EQ(cause, FailureCause::Database);
    EXPECT_EQ(library.open()->scalar(QStringLiteral("select obj_description(cast('sm' as regclass), 'pg_class')")).toString(),
              QStringLiteral("kept"));
}

// A restore killed (SIGKILL) at any moment of its first second — while the server
// makes its working copy, marks it, opens it, loads it — leaves nothing that stops
// the next: each next restore takes what the killed one left away and goes through.
TEST(RestoreAfterAnother, ARestoreKilledInItsFirstSecondNeverStopsTheNext) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(34, false);
    const QString name = marker + QStringLiteral("_library");
    ServerLibrary library(marker, name);
    const QString file = dir.filePath(QStringLiteral("killed.bak"));
    backedUp(library, file);
    std::mt19937 random(unsigned(::getpid()));
    auto master = library.master();
    for (int round = 0; round < 8; ++round) {
        // Every other round the kill comes once the working copy is there, within
        // the moments the run marks and opens it.
        const bool atTheCopy = round % 2 == 0;
        const int after = std::uniform_int_distribution<int>(0, atTheCopy ? 20 : 1000)(random);
        SCOPED_TRACE(QStringLiteral("%1 ms after %2").arg(after).arg(atTheCopy ? "the copy was made" : "the start").toStdString());
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            QString ignored;
            restoreDatabase(library.cs, file, &ignored);
            ::_exit(0);  // nothing of the test process torn down twice
        }
        ASSERT_GT(pid, 0);
        QElapsedTimer waited;
        waited.start();
        while (atTheCopy && !databaseOid(*master, name + QStringLiteral("_restoring")).isValid() && waited.elapsed() < 10000) {
        }
        ::usleep(useconds_t(after) * 1000);
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
        QString error;
        ASSERT_TRUE(restoreDatabase(library.cs, file, &error)) << error.toStdString();
        EXPECT_EQ(library.databases(), QStringList{name});
        EXPECT_EQ(library.titles(), QStringList{"0001"});
        auto db = library.open();
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0002", "以后", "b"});
    }
}

// anotherRestoreRuns(library) with (`named`: only with) whose session it is.
bool saysAnotherRestoreRuns(const QString& text, const QString& library, bool named) {
    static const QRegularExpression runner(QStringLiteral("^登录账号\\[[^]]+\\]在服务器上的会话，进程号[0-9]+$"));
    if (!named && text == anotherRestoreRuns(library)) return true;
    const QString head = QStringLiteral("另一个程序（"), tail = QStringLiteral("）正在恢复数据库[%1]，请等它结束后再恢复。").arg(library);
    return text.startsWith(head) && text.endsWith(tail) &&
           runner.match(text.mid(head.size(), text.size() - head.size() - tail.size())).hasMatch();
}

// Any login may read a working copy's mark and give a session of its own the
// run's tag, a login without any right among them: only the run's own session
// (its login's server process) keeps the next restore off. The same for a copy an
// earlier version marked with the tag alone.
TEST(RestoreAfterAnother, ASessionOfAnotherLoginWithTheRunsTagHoldsNoRestoreOff) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(33, false);
    const QString name = marker + QStringLiteral("_library");
    ServerLibrary library(marker, name);
    const QString file = dir.filePath(QStringLiteral("claimed.bak"));
    backedUp(library, file);
    const QString nobody = marker + QStringLiteral("_nobody");
    library.master()->execute(QStringLiteral("create role %1 login").arg(db::quotedAnyName(nobody)));
    const QString restoring = name + QStringLiteral("_restoring");
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "an earlier version's mark" : "this version's mark");
        {
            platform::testing::KilledRun run(leavesWorkingCopy(library, restoring, false), true);
            ASSERT_TRUE(run.killed());
        }
        auto master = library.master();
        const QVariant oid = databaseOid(*master, restoring);
        QString mark = master->scalar(QStringLiteral("select shobj_description(cast(? as oid), 'pg_database')"), {oid}).toString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(folium restore restoring [0-9]+ (folium \\S+ \\S+))( [0-9]+ [0-9]+)$")).match(mark);
        ASSERT_TRUE(m.hasMatch()) << mark.toStdString();
        if (earlier) master->execute(QStringLiteral("comment on database %1 is '%2'").arg(db::quotedAnyName(restoring), m.captured(1)));
        db::ConnectionString claimCs = library.cs;
        claimCs.user = nobody;
        claimCs.database = QStringLiteral("postgres");
        QString error;
        auto claim = db::Database::open(claimCs, &error);
        ASSERT_TRUE(claim) << error.toStdString();
        claim->scalar(QStringLiteral("select set_config('application_name', ?, false)"), {m.captured(2)});
        ASSERT_TRUE(restoreDatabase(library.cs, file, &error)) << error.toStdString();
        EXPECT_EQ(library.databases(), QStringList{name});
        EXPECT_EQ(library.titles(), QStringList{"0001"});
        auto db = library.open();
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {"0002", "以后", "b"});
    }
}

// A restore of the library that is still at work is not disturbed: the next one is
// told so in Chinese and takes nothing away; once the other has ended, it goes on.
TEST(RestoreAfterAnother, ARestoreStillAtWorkIsToldInChinese) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(31, false);
    const QString name = marker + QStringLiteral("_library");
    ServerLibrary library(marker, name);
    const QString file = dir.filePath(QStringLiteral("other.bak"));
    backedUp(library, file);
    OtherProgram other([&] {
        // The run goes on: the session that marked its copy stays.
        db::Database* master = library.master().release();
        const QString copy = name + QStringLiteral("_restoring");
        master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(copy)) + db::newDatabaseOptions(*master));
        markWorkingCopy(*master, copy, false, databaseOid(*master, copy));
        return QStringLiteral("made");
    });
    ASSERT_EQ(other.said(), QStringLiteral("made"));
    QString error;
    FailureCause cause = FailureCause::File;
    EXPECT_FALSE(restoreDatabase(library.cs, file, &error, &cause));
    // Whose session it is: the other run's login and server process.
    EXPECT_TRUE(saysAnotherRestoreRuns(error, name, true)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("登录账号[postgres]"))) << error.toStdString();
    EXPECT_EQ(cause, FailureCause::Database);
    EXPECT_EQ(library.databases(), (QStringList{name, name + QStringLiteral("_restoring")}));
    EXPECT_FALSE(keptWorkingCopy(library.cs, &error)) << "not one for the window to drop";
    EXPECT_EQ(library.titles(), (QStringList{"0001", "0002"}));
    other.end();
    ASSERT_TRUE(restoreDatabase(library.cs, file, &error)) << error.toStdString();
    EXPECT_EQ(library.databases(), QStringList{name});
    EXPECT_EQ(library.titles(), QStringList{"0001"});
}

// Two restores started together: one goes through; the other either does so after
// it, or is told in Chinese that another restore runs, never in the server's words.
TEST(RestoreAfterAnother, TwoRestoresAtOnceTheOtherIsToldInChinese) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(32, false);
    const QString name = marker + QStringLiteral("_library");
    ServerLibrary library(marker, name);
    const QString file = dir.filePath(QStringLiteral("twice.bak"));
    backedUp(library, file);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Both wait for the one word to start: the end of what they read.
        int go[2];
        ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
        const auto restoring = [&] {
            ::close(go[1]);
            char c;
            while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            QString error;
            return restoreDatabase(library.cs, file, &error) ? QStringLiteral("restored") : error;
        };
        OtherProgram first(restoring, false), second(restoring, false);
        ::close(go[0]);
        ::close(go[1]);
        const QStringList said{first.said(), second.said()};
        EXPECT_TRUE(said.contains(QStringLiteral("restored"))) << said.join(QStringLiteral(" | ")).toStdString();
        for (const QString& line : said)
            if (line != QStringLiteral("restored")) {
                EXPECT_TRUE(saysAnotherRestoreRuns(line, name, false)) << line.toStdString();
            }
        first.end();
        second.end();
        EXPECT_EQ(library.databases(), QStringList{name});
        EXPECT_EQ(library.titles(), QStringList{"0001"});
    }
}

// Two libraries whose names are alike in their first 54 bytes, restored at once:
// the second waits to put its restored copy in place while the first is restored
// whole. Neither takes the other's working copies for its own; both end whole.
TEST(RestoreAfterAnother, TwoLibrariesWhoseNamesBeginAlikeAreRestoredAtOnce) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = runMarker(36, false);
    const QString common = padded(marker, 54);
    const QString name = common + QStringLiteral("_one");
    ServerLibrary library(marker, name);
    db::ConnectionString secondCs = library.cs;
    secondCs.database = common + QStringLiteral("_two");
    library.create(secondCs.database);
    {
        auto db = db::Database::open(secondCs);
        ASSERT_TRUE(db);
        db::testing::workOnLibraryTables(*db);
        db::createDatabase(*db, QStringLiteral("第二个图书馆"));
    }
    // Its staff login, to which its restore gives it.
    db::testing::makeStaffLoginFor(*library.master(), secondCs.database);
    const QString file = dir.filePath(QStringLiteral("one.bak")), secondFile = dir.filePath(QStringLiteral("two.bak"));
    backedUp(library, file);
    QString error;
    ASSERT_TRUE(backupDatabase(secondCs, secondFile, &error)) << error.toStdString();

    // The second library's name is held (a comment under way) until the first is
    // restored: its restore waits to rename it, its restored copy made.
    auto holder = library.master();
    auto tx = std::make_unique<db::Transaction>(*holder);
    holder->execute(QStringLiteral("comment on database %1 is null").arg(db::quotedAnyName(secondCs.database)));
    bool secondRestored = false;
    QString secondError;
    std::thread second([&] { secondRestored = restoreDatabase(secondCs, secondFile, &secondError); });
    auto master = library.master();
    const bool seenWaiting = folium::testing::waitUntil([&] {
        return master
            ->scalar(QStringLiteral("select 1 from pg_stat_activity where wait_event_type = 'Lock' "
                                    "and query like 'alter database%rename to%' and position(? in query) > 0"),
                     {secondCs.database})
            .isValid();
    });
    const bool firstRestored = seenWaiting && restoreDatabase(library.cs, file, &error);
    tx.reset();
    second.join();
    EXPECT_TRUE(firstRestored) << error.toStdString();
    EXPECT_TRUE(secondRestored) << secondError.toStdString();
    QStringList both{name, secondCs.database};
    both.sort();
    EXPECT_EQ(library.databases(), both);
    EXPECT_EQ(library.titles(), QStringList{"0001"});
    auto db = db::Database::open(secondCs);
    ASSERT_TRUE(db);
    EXPECT_EQ(db::libraryName(*db), QStringLiteral("第二个图书馆"));
}

INSTANTIATE_TEST_SUITE_P(Db, BackupRestore, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         db::testing::BackendParamName());

}  // namespace
}  // namespace folium::backup
