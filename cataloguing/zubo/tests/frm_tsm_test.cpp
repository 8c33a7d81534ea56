// The exchange file window: its messages, captions and progress, opened from
// the main window's entry 套录数据处理; on SQLite and PostgreSQL, on a screen with
// a window manager (photographed when FOLIUM_SCREENSHOT_DIR names a folder).

#include "zubo_fixture.h"

#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/frm_tsm.h"
#include "cataloguing/zubo/mdi_main.h"
#include "common/money/money.h"
#include "common/platform/clock.h"
#include "common/db/dates.h"

#include <QFile>

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace folium::zubo::testing {
namespace {

// Each test starts with two sm titles: one complete, with a price, an operator and a marc value,
// and one with only a number and an ISBN. The clock is fixed so that the date an import writes can
// be checked.
class TsmFormTest : public ZuboDbTest {
protected:
    void SetUp() override {
        ZuboDbTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The scope is held for the whole test. It lives in a unique_ptr because it can only be
        // made after the base SetUp.
        clockScope = std::make_unique<platform::ClockScope>(clock);
        db().execute("insert into sm (kzh,sm,isbn,jg,czy,marc) values ('1','红楼梦','7-02-000220-X',?,'李四','r')",
                     {Money::fromCents(4550).toDbValue()});
        db().execute("insert into sm (kzh,isbn) values ('2','7-02-000221-8')");
    }
    // Does nothing unless FOLIUM_SCREENSHOT_DIR is set. The 300 ms wait lets the window manager
    // show and paint the window before the grab.
    void photograph(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        w.show();
        w.raise();
        w.activateWindow();
        QTest::qWait(300);
        w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        // The window is hidden again, so the clicks that follow run on a hidden window, as they do
        // without photographs.
        w.hide();
    }

    QTemporaryDir dir;
    platform::TestClock clock{QDate(2026, 12, 14), QTime(9, 0)};
    std::unique_ptr<platform::ClockScope> clockScope;
};

TEST_P(TsmFormTest, ExportThenImportThroughTheButtons) {
    Frm_Tsm form(db(), QStringLiteral("王编目"));
    EXPECT_EQ(form.windowTitle(), "套录数据处理");
    EXPECT_EQ(form.LblTotal->text(), "0");
    photograph(form, "Frm_Tsm");

    // 浏览: the filter, then the chosen name; cancelling says nothing.
    const QString path = dir.filePath("bm.dat");
    // The answer serves the next file dialog only. The second browse click below gets no answer,
    // is treated as cancelled, and leaves the path in place.
    dialogs.answerFile(path);
    form.CmdBrowse->click();
    EXPECT_EQ(form.TxtFile->text(), path);
    EXPECT_EQ(dialogs.asked().last().file.filter, "数据文件|*.dat");
    form.CmdBrowse->click();
    EXPECT_EQ(form.TxtFile->text(), path);
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // The caption says how it ended while the box is up.
    QString titleAtTheBox;
    // Queues an OK answer whose callback reads the caption while the box is up. This shows the
    // caption changes before the message, not after it.
    const auto readTitleAtTheBox = [&] { dialogs.answer(ui::Button::Ok, [&] { titleAtTheBox = form.windowTitle(); }); };
    readTitleAtTheBox();
    form.CmdExport->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"数据导出完成，共导出[2]条数据！"});
    EXPECT_EQ(titleAtTheBox, "数据导出已完成");
    EXPECT_EQ(form.windowTitle(), "数据导出已完成");
    EXPECT_TRUE(form.FraOperation->isEnabled());
    EXPECT_EQ(form.LblTotal->text(), "2");
    EXPECT_EQ(form.LblDone->text(), "2");
    // Both sm rows are exported, so the total, the done count and the progress bar all end at 2.
    EXPECT_EQ(form.ProgressBar1->value(), 2);

    dialogs.clear();
    readTitleAtTheBox();
    form.CmdImport->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"数据导入完成，共读取[1]条数据！"});
    EXPECT_EQ(titleAtTheBox, "数据导入已完成");
    EXPECT_EQ(form.windowTitle(), "数据导入已完成");
    EXPECT_EQ(db().select("select czy, jg, bmrq from tsm").row(0).text("czy"), "李四");
    EXPECT_EQ(db().select("select jg from tsm").row(0).money("jg"), Money::fromCents(4550));
    // The import date is the fixed clock's today.
    EXPECT_EQ(db::readDate(db().scalar("select bmrq from tsm")), QDate(2026, 12, 14));
}

TEST_P(TsmFormTest, WithoutAFileOrOnAFailureTheWindowSaysSo) {
    Frm_Tsm form(db(), QStringLiteral("王编目"));
    form.CmdExport->click();
    form.CmdImport->click();
    // A non-empty name for a file that does not exist gets the not-found message instead of the
    // not-chosen one.
    form.TxtFile->setText("  " + dir.filePath("none.dat") + " ");
    form.CmdImport->click();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"没有选择要导出的数据文件，无法进行导出操作！", "没有选择要导入的数据文件，无法进行导入操作！",
                           "没有找到要导入的数据文件，无法进行导入操作！"}));
    EXPECT_EQ(form.windowTitle(), "套录数据处理");

    // A file that is no exchange file: the reason, the error caption, the buttons back.
    QFile other(dir.filePath("other.dat"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("plain text");
    other.close();
    dialogs.clear();
    form.TxtFile->setText(other.fileName());
    QStringList titlesAtTheBoxes;
    // Two OK answers are queued, one for each error box, and each records the caption at that
    // moment.
    for (int i = 0; i < 2; ++i) dialogs.answer(ui::Button::Ok, [&] { titlesAtTheBoxes << form.windowTitle(); });
    form.CmdExport->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"文件[" + other.fileName() + "]不是有效的套录数据文件！"});
    EXPECT_EQ(form.windowTitle(), "数据导出错误");
    EXPECT_TRUE(form.FraOperation->isEnabled());
    form.CmdImport->click();
    EXPECT_EQ(form.windowTitle(), "数据导入错误");
    EXPECT_EQ(titlesAtTheBoxes, (QStringList{"数据导出错误", "数据导入错误"}));
    // Nothing is imported from a file that is not an exchange file.
    EXPECT_EQ(count("select count(*) from tsm"), 0);
}

// Closing the window while a transfer runs stops it after the row at hand; the
// window stays and says what became of the file.
TEST_P(TsmFormTest, ClosingTheWindowStopsATransfer) {
    Frm_Tsm form(db(), QStringLiteral("王编目"));
    form.show();
    form.TxtFile->setText(dir.filePath("bm.dat"));
    // The close is queued with a zero timer. It reaches the form only if the export handles events
    // while it runs.
    QTimer::singleShot(0, &form, [&form] { form.close(); });
    QString titleAtTheBox;
    dialogs.answer(ui::Button::Ok, [&] { titleAtTheBox = form.windowTitle(); });
    form.CmdExport->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"数据导出已停止，没有写入文件[" + dir.filePath("bm.dat") + "]。"});
    EXPECT_EQ(titleAtTheBox, "数据导出已停止");
    EXPECT_EQ(form.windowTitle(), "数据导出已停止");
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.FraOperation->isEnabled());
    // A stopped export leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("bm.dat")));
    form.close();
    EXPECT_FALSE(form.isVisible());
}

TEST_P(TsmFormTest, TheMainWindowEntryOpensIt) {
    // The factory is registered so runEntry can open the window, and it is removed again after the
    // entry returns.
    registerForm("Frm_Tsm", [](FormContext& c) { return new Frm_Tsm(c.db, c.session.operatorName, c.parent); });
    cat::CatalogueSession session = sessionFor();
    MDI_main w(session, db());
    w.setEndProcess([] {});
    QString opened;
    // The modal hook records the opened window's name and clicks its close button so runEntry can
    // return.
    whenModalOpens([&](QWidget* m) {
        ASSERT_NE(m, nullptr);
        opened = m->objectName();
        static_cast<Frm_Tsm*>(m)->CmdClose->click();
    });
    w.runEntry("Tsm");
    unregisterForm("Frm_Tsm");
    EXPECT_EQ(opened, "Frm_Tsm");
}

// Runs every test in this fixture on each database backend.
FOLIUM_DB_TEST_BACKENDS(TsmFormTest);

}  // namespace
}  // namespace folium::zubo::testing
