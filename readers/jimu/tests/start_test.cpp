// The program's start from the comma launch line, the main window, and leaving.

#include "jimu_fixture.h"

#include "readers/jimu/jimu_start.h"
#include "readers/jimu/mdi_main.h"

#include "readers/records/photo.h"
#include "common/launch/launch_line.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"

#include <QFile>
#include <QLabel>

namespace folium::jimu::testing {
namespace {

// SetUp makes a StarterScope over `starter` only after the fixture's own SetUp. TearDown drops it
// first, then clears the launch environment variable that one test sets, so the line does not
// reach later tests. launcherStarted reads the starts recorded in `starter`.
class StartTest : public JimuDbTest {
protected:
    void SetUp() override {
        JimuDbTest::SetUp();
        starterScope = std::make_unique<platform::StarterScope>(starter);
    }
    void TearDown() override {
        starterScope.reset();
        qunsetenv(launch::kEnvironmentVariable);
        JimuDbTest::TearDown();
    }
    // Builds the five-field comma launch line "li,<operator>,stored,<connection>,<library>". The
    // default gives "li,李读者,stored,<this database>,测试图书馆". An empty library leaves the fifth field
    // empty, and appending ",extra" makes six fields.
    QString line(const QString& library = QStringLiteral("测试图书馆")) {
        return QStringLiteral("li,李读者,stored,%1,%2").arg(testDatabase().connectionString().toString(), library);
    }
    bool launcherStarted() const {
        const auto starts = starter.starts();
        // True only when exactly one start was recorded and it is of the program path for "main".
        // No start, two starts or another program all give false.
        return starts.size() == 1 && starts.first().program == platform::programPath(QStringLiteral("main"));
    }
    platform::ScriptedStarter starter;
    std::unique_ptr<platform::StarterScope> starterScope;
};

// The inner braces end the first JimuStart before the second is made. An empty library name starts
// the launcher with no message shown. A sixth field is refused with exit code 1 and exactly one
// message.
TEST_P(StartTest, EmptyLibraryNameStartsTheLauncherAndSixFieldsAreRefused) {
    {
        JimuStart start;
        EXPECT_FALSE(start.ParseLine(line(QString())));
        EXPECT_TRUE(launcherStarted());
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
    JimuStart start;
    EXPECT_FALSE(start.ParseLine(line() + QStringLiteral(",extra")));
    EXPECT_EQ(start.exitCode(), 1);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_P(StartTest, StartsWithCardLengthSixWithoutRowTwoAndLogsEntering) {
    // Without para row 2 the card length falls back to kDefaultCardLength, 6. Main reads its line
    // from the environment variable set below, not from ParseLine.
    db().execute("delete from para where id=2");
    qputenv(launch::kEnvironmentVariable, line().toUtf8());
    JimuStart start;
    // On failure the shown messages are joined by '|' so the reason appears in the output.
    ASSERT_EQ(start.Main(), JimuStart::kKeepRunning) << dialogs.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(start.session.cardLen, 6);
    EXPECT_EQ(start.session.userId, 7);
    MDI_main* main = start.mainWindow();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("读者管理"));
    EXPECT_EQ(main->stbLibrary->text(), QStringLiteral("授权用户：测试图书馆"));
    EXPECT_EQ(main->stbOperator->text(), QStringLiteral("操作员：李读者"));
    EXPECT_EQ(count("select count(*) from log where cz='进入' and xt='读者管理' and czy='李读者'"), 1);
    // Each of these ten toolbar keys must have a button on the main window.
    for (const char* key : {"zubo", "dzzdy", "bbz", "dzqd", "dzdw", "dzlx", "dzmb", "xgmm", "gyxt", "dysz"})
        EXPECT_NE(main->toolbarButton(QString::fromLatin1(key)), nullptr) << key;
    main->setEndProcess([] {});
    main->close();  // unscripted: the question's default answer (Yes)
}

// Row 2's hmcd of 8 becomes session.cardLen, but only after openDatabase. ParseLine has to succeed
// first, because it supplies the connection.
TEST_P(StartTest, CardLengthFromRowTwo) {
    db().execute("update para set hmcd=8 where id=2");
    JimuStart start;
    ASSERT_TRUE(start.ParseLine(line()));
    ASSERT_TRUE(start.openDatabase());
    EXPECT_EQ(start.session.cardLen, 8);
}

// Answering No leaves the program running, with no exit row and the confirmation text as the first
// message. After an empty transfer file is made, answering Yes ends it, writes one exit row and
// removes the file.
TEST_P(StartTest, LeavingAsksWritesTheExitRowAndRemovesTheTransferFile) {
    MDI_main main(session, db());
    bool ended = false;
    main.setEndProcess([&] { ended = true; });
    dialogs.answer(ui::Button::No);
    main.close();
    EXPECT_FALSE(ended);
    EXPECT_EQ(count("select count(*) from log where cz='退出'"), 0);
    EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("您将退出[读者管理]子系统，请确认！"));

    QFile transfer(readers::TransferFilePath());
    ASSERT_TRUE(transfer.open(QIODevice::WriteOnly));
    transfer.close();
    dialogs.answer(ui::Button::Yes);
    main.close();
    EXPECT_TRUE(ended);
    EXPECT_EQ(count("select count(*) from log where cz='退出' and xt='读者管理'"), 1);
    EXPECT_FALSE(QFile::exists(readers::TransferFilePath()));
}

// Each menu entry must open the modal whose objectName matches. The handler closes it so runEntry
// can return. The xgmm toolbar key is checked by class name instead.
TEST_P(StartTest, MenuEntriesAndToolbarKeysOpenTheirForms) {
    MDI_main main(session, db());
    main.setEndProcess([] {});
    struct Case { const char* entry; const char* form; };
    const Case cases[] = {
        {"jimu", "frmJIMU"},   {"dydzz", "frmdzz"},   {"dydzqd", "frmdzqd"}, {"bbdzz", "frmbz"},
        {"dzlxsz", "frmdzlx"}, {"dzdwsz", "frmdzdw"}, {"lrmb", "frmDZLR"}, {"drdz", "Frm_import"},
    };
    for (const Case& c : cases) {
        QString opened;
        // The handler and `opened` are renewed on each pass. An entry that opens nothing leaves
        // `opened` empty, and its case fails.
        whenModalOpens([&](QWidget* modal) {
            if (modal) opened = modal->objectName();
            if (modal) modal->close();
        });
        main.runEntry(QString::fromLatin1(c.entry));
        EXPECT_EQ(opened, QString::fromLatin1(c.form)) << c.entry;
    }
    QString opened;
    whenModalOpens([&](QWidget* modal) {
        if (modal) opened = modal->metaObject()->className();
        if (modal) modal->close();
    });
    main.Tlbr_ButtonClick(QStringLiteral("xgmm"));
    // endsWith lets the class name carry a namespace prefix before frm_xgmm.
    EXPECT_TRUE(opened.endsWith(QStringLiteral("frm_xgmm")));
}

FOLIUM_DB_TEST_BACKENDS(StartTest);

}  // namespace
}  // namespace folium::jimu::testing
