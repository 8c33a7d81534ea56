#include "common/platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace folium::platform;

namespace {

// Each test works in a runtime folder and a folder for the machine's guard's file
// of its own, shared with its children.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(machine_.isValid());
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        savedDisplay_ = qgetenv("DISPLAY");
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        for (auto& child : children_) {
            child->closeWriteChannel();
            child->waitForFinished(-1);
        }
        qputenv("XDG_RUNTIME_DIR", saved_);
        if (savedDisplay_.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", savedDisplay_);
    }

    // Starts a helper that takes the guard for `program` (`arguments` after it;
    // run by `runner` when one is named); returns what it printed.
    QString startHolder(const QString& program, QProcess** started = nullptr, const QStringList& arguments = {},
                        const QStringList& runner = {})
    {
        auto child = std::make_unique<QProcess>();
        const QStringList helper = QStringList{QStringLiteral(FOLIUM_PLATFORM_HELPER), QStringLiteral("hold"), program} + arguments;
        if (runner.isEmpty())
            child->start(helper.first(), helper.mid(1));
        else
            child->start(runner.first(), runner.mid(1) + helper);
        if (!child->waitForStarted(-1))
            return QStringLiteral("<not started>");
        while (!child->canReadLine() && child->waitForReadyRead(-1)) {
        }
        const QString answer = QString::fromUtf8(child->readLine()).trimmed();
        if (started)
            *started = child.get();
        children_.push_back(std::move(child));
        return answer;
    }

    // A file like the settings the machine's guard is taken on.
    QString sharedFile()
    {
        const QString path = machine_.filePath(QStringLiteral("connect.conf"));
        QFile file(path);
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("server=db\n");
        return path;
    }

    QTemporaryDir runtime_;
    QTemporaryDir machine_;
    QByteArray saved_;
    QByteArray savedDisplay_;
    std::vector<std::unique_ptr<QProcess>> children_;
};

}  // namespace

TEST_F(SingleInstanceTest, TheSecondGuardOfAProgramSeesItRunningUntilTheFirstEnds)
{
    auto first = std::make_unique<SingleInstance>(QStringLiteral("vexa"));
    EXPECT_FALSE(first->alreadyRunning());
    {
        SingleInstance second(QStringLiteral("vexa"));
        EXPECT_TRUE(second.alreadyRunning());
        SingleInstance other(QStringLiteral("jimu"));   // another program is not affected
        EXPECT_FALSE(other.alreadyRunning());
    }
    // The refused guard released nothing: the program is still held.
    EXPECT_TRUE(SingleInstance(QStringLiteral("VEXA")).alreadyRunning());
    first.reset();
    EXPECT_FALSE(SingleInstance(QStringLiteral("vexa")).alreadyRunning());
    EXPECT_TRUE(SingleInstance::lockPath(QStringLiteral("vexa")).startsWith(runtime_.path()));
}

TEST_F(SingleInstanceTest, AnotherProcessOfTheProgramSeesItRunning)
{
    SingleInstance mine(QStringLiteral("main"));
    ASSERT_FALSE(mine.alreadyRunning());
    EXPECT_EQ(startHolder(QStringLiteral("main")), QStringLiteral("running"));
    EXPECT_EQ(startHolder(QStringLiteral("tiqo")), QStringLiteral("held"));
}

TEST_F(SingleInstanceTest, ThePlaceIsFreedWhenTheHolderEndsOrDies)
{
    QProcess* holder = nullptr;
    ASSERT_EQ(startHolder(QStringLiteral("zubo"), &holder), QStringLiteral("held"));
    EXPECT_TRUE(SingleInstance(QStringLiteral("zubo")).alreadyRunning());
    holder->closeWriteChannel();   // ends normally, destroying its guard
    ASSERT_TRUE(holder->waitForFinished(-1));
    EXPECT_FALSE(SingleInstance(QStringLiteral("zubo")).alreadyRunning());

    ASSERT_EQ(startHolder(QStringLiteral("zubo"), &holder), QStringLiteral("held"));
    holder->kill();                // dies holding the lock: the stale lock is taken over
    ASSERT_TRUE(holder->waitForFinished(-1));
    EXPECT_TRUE(QFile::exists(SingleInstance::lockPath(QStringLiteral("zubo"))));
    SingleInstance next(QStringLiteral("zubo"));
    EXPECT_FALSE(next.alreadyRunning());
    EXPECT_EQ(startHolder(QStringLiteral("zubo")), QStringLiteral("running"));
}

// Without a runtime folder the guards of one user meet in the shared temporary
// folder: each graphical session still runs its own instance, and a second one
// in the same session is told where the first runs.
TEST_F(SingleInstanceTest, EachSessionOfTheUserRunsItsOwnInstance)
{
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("WAYLAND_DISPLAY");
    const QString program = QStringLiteral("sessiontest%1").arg(QCoreApplication::applicationPid());

    qputenv("DISPLAY", ":91");
    QProcess* holder = nullptr;
    ASSERT_EQ(startHolder(program, &holder), QStringLiteral("held"));
    EXPECT_TRUE(SingleInstance::lockPath(program).startsWith(QDir::tempPath()));

    qputenv("DISPLAY", ":92");   // another session of the same user
    {
        SingleInstance other(program);
        EXPECT_FALSE(other.alreadyRunning());
        EXPECT_TRUE(other.whereRunning().isEmpty());
    }
    qputenv("DISPLAY", ":91");
    {
        SingleInstance same(program);
        EXPECT_TRUE(same.alreadyRunning());
        EXPECT_TRUE(same.whereRunning().contains(QStringLiteral("显示 :91"))) << same.whereRunning().toStdString();
        EXPECT_TRUE(same.whereRunning().contains(QString::number(holder->processId())))
            << same.whereRunning().toStdString();
    }
    qputenv("DISPLAY", savedDisplay);
    if (!savedWayland.isEmpty())
        qputenv("WAYLAND_DISPLAY", savedWayland);
}

// The machine's guard: one instance on the machine, whichever session or
// process takes it; the system frees it when its holder dies, and a program the
// holder starts does not keep it. The refusal says which process runs it.
TEST_F(SingleInstanceTest, TheMachinesGuardHoldsAcrossSessionsAndIsFreedWithItsHolder)
{
    const QString shared = sharedFile();
    qputenv("DISPLAY", ":91");
    QProcess* holder = nullptr;
    ASSERT_EQ(startHolder(QStringLiteral("tiqo"), &holder, {shared}), QStringLiteral("held"));

    // Another display, another runtime folder (another user's session).
    QTemporaryDir otherRuntime;
    ASSERT_TRUE(otherRuntime.isValid());
    qputenv("DISPLAY", ":92");
    qputenv("XDG_RUNTIME_DIR", otherRuntime.path().toLocal8Bit());
    {
        const auto other = SingleInstance::onSharedFile(shared);
        EXPECT_TRUE(other->alreadyRunning());
        const QString where = other->whereRunning();
        EXPECT_TRUE(where.startsWith(QStringLiteral("它在本机运行（进程号 %1，用户 ").arg(holder->processId())))
            << where.toStdString();
        EXPECT_TRUE(where.contains(QStringLiteral("，显示 :91）"))) << where.toStdString();
        EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {shared}), QStringLiteral("running"));
        // The session's guard of the same name is another.
        EXPECT_FALSE(SingleInstance(QStringLiteral("tiqo")).alreadyRunning());
    }
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(-1));
    {
        const auto mine = SingleInstance::onSharedFile(shared);
        ASSERT_FALSE(mine->alreadyRunning());
        EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {shared}), QStringLiteral("running"));
        // A program started while the guard is held lives on after it (here one
        // guarding another file), and does not keep it.
        ASSERT_TRUE(QDir(machine_.path()).mkdir(QStringLiteral("another")));
        const QString another = machine_.filePath(QStringLiteral("another/another.conf"));
        QFile(another).open(QIODevice::WriteOnly);
        EXPECT_EQ(startHolder(QStringLiteral("other"), nullptr, {another}), QStringLiteral("held"));
    }
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {shared}), QStringLiteral("held"));
}

// In a folder others may open, which the guard does not lock, a save's new file is
// locked in its turn: a copy started after the save is held back too.
TEST_F(SingleInstanceTest, AfterASaveInAFolderOthersMayOpenTheNewFileIsHeld)
{
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QString shared = sharedFile();
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(machine_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                           QFile::ExeOther));
    const auto guard = SingleInstance::onSharedFile(shared);
    ASSERT_FALSE(guard->alreadyRunning());
    ASSERT_TRUE(guard->holdsFileInPlace());
    for (int save = 0; save < 2; ++save) {
        // A save: a new file written beside and renamed over the one held.
        const QString written = shared + QStringLiteral(".new");
        {
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("server=db2\n");
        }
        ASSERT_TRUE(QFile::setPermissions(written, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(shared).constData()), 0);
        while (!guard->holdsFileInPlace()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        ASSERT_TRUE(guard->holdsFileInPlace());
        EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {shared}), QStringLiteral("running"));
    }
}

// A file that is no plain file is never waited on and guards nothing; nor does a
// file that is not there or cannot be read.
TEST_F(SingleInstanceTest, TheMachinesGuardNeverWaitsOnAPipe)
{
    const QString pipe = machine_.filePath(QStringLiteral("connect.conf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    // In a child, so that a guard that waits shows as one that does not answer.
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {pipe}), QStringLiteral("held"));
    const auto guard = SingleInstance::onSharedFile(pipe);
    EXPECT_FALSE(guard->alreadyRunning());
    EXPECT_FALSE(SingleInstance::onSharedFile(machine_.filePath(QStringLiteral("none.conf")))->alreadyRunning());
}

// Only those who read the shared file (the terminal's own users) share the guard:
// another user of the machine, holding his attempt open, keeps no copy from starting.
TEST_F(SingleInstanceTest, OnlyThoseWhoReadTheSharedFileCanHoldTheMachinesGuard)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "runs holders as other users: needs root";
    const QString setpriv = QStringLiteral("/usr/bin/setpriv");
    if (!QFileInfo::exists(setpriv))
        GTEST_SKIP() << "needs setpriv (util-linux) to run a holder as another user";
    // Every folder on the way to the helper and the shared file must let the other users through.
    for (const QString& path : {QStringLiteral(FOLIUM_PLATFORM_HELPER), machine_.path()})
        for (QDir dir = QFileInfo(path).dir(); !dir.isRoot(); dir.cdUp())
            if (!(QFileInfo(dir.path()).permissions() & QFile::ExeOther))
                GTEST_SKIP() << dir.path().toStdString() << " shuts other users out";
    const auto as = [&](int uid) {
        return QStringList{setpriv, QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                           QStringLiteral("--clear-groups")};
    };
    const int terminalUser = 65534, otherUser = 65533;
    // The terminal user's own settings: his folder, his file, readable by him only.
    const QString folder = machine_.filePath(QStringLiteral("terminal"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shared = QDir(folder).filePath(QStringLiteral("connect.conf"));
    {
        QFile file(shared);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("server=db\n");
    }
    ASSERT_EQ(::chown(QFile::encodeName(shared).constData(), terminalUser, terminalUser), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0600), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), terminalUser, terminalUser), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(machine_.path()).constData(), 01777), 0);

    // The other user tries to hold it: he cannot open it, so he holds nothing.
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {shared}, as(otherUser)), QStringLiteral("held"));
    // The terminal's user runs one copy, and no second one.
    QProcess* first = nullptr;
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), &first, {shared}, as(terminalUser)), QStringLiteral("held"));
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {shared}, as(terminalUser)), QStringLiteral("running"));
    const auto seen = SingleInstance::onSharedFile(shared);
    EXPECT_TRUE(seen->alreadyRunning());
    EXPECT_TRUE(seen->whereRunning().contains(QStringLiteral("进程号 %1，用户 ").arg(first->processId())))
        << seen->whereRunning().toStdString();
    first->closeWriteChannel();
    ASSERT_TRUE(first->waitForFinished(-1));
    QProcess* last = nullptr;
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), &last, {shared}, as(terminalUser)), QStringLiteral("held"));

    // A folder the other user may open is not what the guard holds: his lock on it
    // keeps no copy from starting (the file's lock still keeps out a second one).
    const QString flock = QStringLiteral("/usr/bin/flock");
    if (!QFileInfo::exists(flock))
        return;
    ASSERT_TRUE(last);
    last->closeWriteChannel();
    ASSERT_TRUE(last->waitForFinished(-1));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QProcess blocker;
    blocker.start(setpriv, as(otherUser).mid(1) + QStringList{flock, QStringLiteral("--nonblock"), folder, QStringLiteral("cat")});
    ASSERT_TRUE(blocker.waitForStarted(-1));
    const auto endBlocker = qScopeGuard([&] {
        blocker.closeWriteChannel();
        blocker.waitForFinished(-1);
    });
    const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    // Until his lock is there (looked at every few milliseconds), or his flock has ended without it.
    bool blocked = false;
    while (!blocked && !blocker.waitForFinished(5)) {
        blocked = ::flock(folderFd, LOCK_EX | LOCK_NB) != 0;
        if (!blocked) ::flock(folderFd, LOCK_UN);
    }
    ::close(folderFd);
    ASSERT_TRUE(blocked) << "the other user's lock on the folder was not taken";
    QProcess* again = nullptr;
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), &again, {shared}, as(terminalUser)), QStringLiteral("held"));
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, {shared}, as(terminalUser)), QStringLiteral("running"));
}
