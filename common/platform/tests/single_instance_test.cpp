#include "common/platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace folium::platform;

namespace {

// Each test works in a runtime folder of its own, shared with its children.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        saved_ = qgetenv("XDG_RUNTIME_DIR");
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        for (auto& child : children_) {
            child->closeWriteChannel();
            child->waitForFinished(5000);
        }
        qputenv("XDG_RUNTIME_DIR", saved_);
    }

    // Starts a helper that takes the guard for `program`; returns what it printed.
    QString startHolder(const QString& program, QProcess** started = nullptr)
    {
        auto child = std::make_unique<QProcess>();
        child->start(QStringLiteral(FOLIUM_PLATFORM_HELPER), {QStringLiteral("hold"), program});
        if (!child->waitForStarted(5000))
            return QStringLiteral("<not started>");
        while (!child->canReadLine() && child->waitForReadyRead(5000)) {
        }
        const QString answer = QString::fromUtf8(child->readLine()).trimmed();
        if (started)
            *started = child.get();
        children_.push_back(std::move(child));
        return answer;
    }

    QTemporaryDir runtime_;
    QByteArray saved_;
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
    ASSERT_TRUE(holder->waitForFinished(5000));
    EXPECT_FALSE(SingleInstance(QStringLiteral("zubo")).alreadyRunning());

    ASSERT_EQ(startHolder(QStringLiteral("zubo"), &holder), QStringLiteral("held"));
    holder->kill();                // dies holding the lock: the stale lock is taken over
    ASSERT_TRUE(holder->waitForFinished(5000));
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
