#include "common/platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace folium::platform;

namespace {

// Each test works in a runtime folder and a machine's lock folder of its own,
// shared with its children.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_TRUE(machine_.isValid());
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        savedLocks_ = qgetenv("FOLIUM_LOCK_DIR");
        savedDisplay_ = qgetenv("DISPLAY");
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        qputenv("FOLIUM_LOCK_DIR", machine_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        for (auto& child : children_) {
            child->closeWriteChannel();
            child->waitForFinished(30000);
        }
        qputenv("XDG_RUNTIME_DIR", saved_);
        if (savedLocks_.isNull())
            qunsetenv("FOLIUM_LOCK_DIR");
        else
            qputenv("FOLIUM_LOCK_DIR", savedLocks_);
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
        if (!child->waitForStarted(30000))
            return QStringLiteral("<not started>");
        while (!child->canReadLine() && child->waitForReadyRead(30000)) {
        }
        const QString answer = QString::fromUtf8(child->readLine()).trimmed();
        if (started)
            *started = child.get();
        children_.push_back(std::move(child));
        return answer;
    }

    QTemporaryDir runtime_;
    QTemporaryDir machine_;
    QByteArray saved_;
    QByteArray savedLocks_;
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
    ASSERT_TRUE(holder->waitForFinished(30000));
    EXPECT_FALSE(SingleInstance(QStringLiteral("zubo")).alreadyRunning());

    ASSERT_EQ(startHolder(QStringLiteral("zubo"), &holder), QStringLiteral("held"));
    holder->kill();                // dies holding the lock: the stale lock is taken over
    ASSERT_TRUE(holder->waitForFinished(30000));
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
// holder starts does not keep it.
TEST_F(SingleInstanceTest, TheMachinesGuardHoldsAcrossSessionsAndIsFreedWithItsHolder)
{
    const QStringList machine{QStringLiteral("machine")};
    qputenv("DISPLAY", ":91");
    QProcess* holder = nullptr;
    ASSERT_EQ(startHolder(QStringLiteral("tiqo"), &holder, machine), QStringLiteral("held"));
    EXPECT_TRUE(SingleInstance::lockPath(QStringLiteral("tiqo"), InstanceScope::Machine).startsWith(machine_.path()));

    // Another display, another runtime folder (another user's session).
    QTemporaryDir otherRuntime;
    ASSERT_TRUE(otherRuntime.isValid());
    qputenv("DISPLAY", ":92");
    qputenv("XDG_RUNTIME_DIR", otherRuntime.path().toLocal8Bit());
    {
        SingleInstance other(QStringLiteral("tiqo"), InstanceScope::Machine);
        EXPECT_TRUE(other.alreadyRunning());
        EXPECT_TRUE(other.whereRunning().startsWith(QStringLiteral("它在本机运行"))) << other.whereRunning().toStdString();
        EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, machine), QStringLiteral("running"));
        // The session's guard of the same name is another.
        EXPECT_FALSE(SingleInstance(QStringLiteral("tiqo")).alreadyRunning());
    }
    holder->kill();
    ASSERT_TRUE(holder->waitForFinished(30000));
    {
        auto mine = std::make_unique<SingleInstance>(QStringLiteral("tiqo"), InstanceScope::Machine);
        ASSERT_FALSE(mine->alreadyRunning());
        EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, machine), QStringLiteral("running"));
        // A program started while the guard is held lives on after it.
        EXPECT_EQ(startHolder(QStringLiteral("other"), nullptr, machine), QStringLiteral("held"));
    }
    EXPECT_EQ(startHolder(QStringLiteral("tiqo"), nullptr, machine), QStringLiteral("held"));
}

// Users of one machine share the guard, whichever of them made its file (the
// shared lock folder is sticky: a user may not make anew a file another made).
TEST_F(SingleInstanceTest, TheMachinesGuardIsSharedByItsUsers)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "runs a holder as another user: needs root";
    const QString setpriv = QStringLiteral("/usr/bin/setpriv");
    if (!QFileInfo::exists(setpriv))
        GTEST_SKIP() << "needs setpriv (util-linux) to run a holder as another user";
    // Every folder on the way to the helper and the lock folder must let the other user through.
    for (const QString& path : {QStringLiteral(FOLIUM_PLATFORM_HELPER), machine_.path()})
        for (QDir dir = QFileInfo(path).dir(); !dir.isRoot(); dir.cdUp())
            if (!(QFileInfo(dir.path()).permissions() & QFile::ExeOther))
                GTEST_SKIP() << dir.path().toStdString() << " shuts other users out";
    ASSERT_EQ(::chmod(QFile::encodeName(machine_.path()).constData(), 01777), 0);
    const QStringList nobody{setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                             QStringLiteral("--clear-groups")};
    const QStringList machine{QStringLiteral("machine")};
    const QString program = QStringLiteral("tiqo");
    {
        // This user's file, made by a user who lets no one read what he makes.
        const mode_t umask = ::umask(077);
        SingleInstance mine(program, InstanceScope::Machine);
        ::umask(umask);
        ASSERT_FALSE(mine.alreadyRunning());
        EXPECT_EQ(startHolder(program, nullptr, machine, nobody), QStringLiteral("running"));
    }
    QProcess* holder = nullptr;
    EXPECT_EQ(startHolder(program, &holder, machine, nobody), QStringLiteral("held"));
    EXPECT_TRUE(SingleInstance(program, InstanceScope::Machine).alreadyRunning());
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(30000));

    // The other user's file.
    ASSERT_TRUE(QFile::remove(SingleInstance::lockPath(program, InstanceScope::Machine)));
    EXPECT_EQ(startHolder(program, &holder, machine, nobody), QStringLiteral("held"));
    EXPECT_TRUE(SingleInstance(program, InstanceScope::Machine).alreadyRunning());
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(30000));
    EXPECT_FALSE(SingleInstance(program, InstanceScope::Machine).alreadyRunning());
}
