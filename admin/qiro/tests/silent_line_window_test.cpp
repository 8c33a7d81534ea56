// 数据备份's 确定 whose dump's line goes silent (the PostgreSQL test server's second
// host, its line cut so that nothing answers and nothing is reset) while pg_dump
// waits for a table another workstation holds: the operator is told in Chinese
// within a minute, the window's thread is never held, no backup file is written.

#include "admin/qiro/frm_dbwh.h"

#include "common/backup/testing/silent_line_library.h"
#include "common/db/database.h"
#include "common/dialogs/scripted_dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace folium::qiro::testing {
namespace {

// The program's connection to `lib`, opened from the second host (whose line the
// tests cut).
std::unique_ptr<db::Database> programThere(const backup::testing::SilentLineLibrary& lib, QString* error) {
    db::testing::FromSecondHost from(lib.host);
    if (!from.error().isEmpty()) {
        *error = from.error();
        return nullptr;
    }
    return db::Database::open(lib.there, error);
}

TEST(BackupWindowOnASilentLine, TellsWithinAMinuteKeepsTheWindowAnsweringAndWritesNoFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    backup::testing::SilentLineLibrary lib;
    QString error;
    ASSERT_TRUE(lib.make(&error)) << error.toStdString();
    if (!lib.host.missing.isEmpty()) GTEST_SKIP() << "no second host: " << lib.host.missing.toStdString();

    const std::unique_ptr<db::Database> program = programThere(lib, &error);
    ASSERT_TRUE(program) << error.toStdString();
    auto holder = lib.open(&error);
    ASSERT_TRUE(holder) << error.toStdString();
    holder->begin();
    holder->execute(QStringLiteral("lock table sm in access exclusive mode"));

    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    frm_dbwh window(*program);
    window.openAs(QStringLiteral("数据备份"), false);
    window.show();
    window.Text1->setText(QDir(dir.path()).filePath(QStringLiteral("folium.bak")));
    const backup::testing::CutRun run = backup::testing::cutUnder(lib.host, [&] { window.Command2->click(); }, 2000);
    holder->rollback();

    EXPECT_LT(run.toldMs, 60000);
    EXPECT_LT(run.longestHoldMs, 1000);
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The server no connection reaches now, then what pg_dump said.
    EXPECT_TRUE(dialogs.messages()[0].startsWith(
        QStringLiteral("数据库操作错误：连接不上数据库服务器[%1:%2]：服务器没有运行、地址或端口不对，或网络不通。\n")
            .arg(lib.host.serverAddress)
            .arg(lib.there.port)))
        << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains(QStringLiteral("\npg_dump的答复：pg_dump: "))) << dialogs.messages()[0].toStdString();
    // Closing other programs would not help: the line is the reason.
    EXPECT_FALSE(dialogs.messages()[0].contains(QStringLiteral("请关闭其它客户端程序")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}


// After a restore the program's connection is opened again: on a line gone silent
// meanwhile the window keeps answering while the server is asked, and the operator
// is told in Chinese once the line's check has failed.
TEST(BackupWindowOnASilentLine, OpeningTheProgramsConnectionAgainNeverHoldsTheWindow) {
    backup::testing::SilentLineLibrary lib;
    QString error;
    ASSERT_TRUE(lib.make(&error)) << error.toStdString();
    if (!lib.host.missing.isEmpty()) GTEST_SKIP() << "no second host: " << lib.host.missing.toStdString();

    const std::unique_ptr<db::Database> program = programThere(lib, &error);
    ASSERT_TRUE(program) << error.toStdString();

    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    frm_dbwh window(*program);
    window.openAs(QStringLiteral("数据恢复"), true);
    window.show();
    // As a restore leaves it: the program's connection closed for the restore; the
    // line already silent when 关闭 asks for it again.
    program->disconnect();
    const backup::testing::CutRun run = backup::testing::cutUnder(lib.host, [&] { window.Command3->click(); }, -1);

    EXPECT_LT(run.toldMs, 60000);
    EXPECT_LT(run.longestHoldMs, 1000);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("数据库连接错误：连接不上数据库服务器")))
        << dialogs.messages()[0].toStdString();
    EXPECT_FALSE(program->isConnected());
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace folium::qiro::testing
