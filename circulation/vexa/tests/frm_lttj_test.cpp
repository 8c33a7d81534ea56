// 图书流通统计: the grid's rows, totals, messages and the printed table.
#include "circulation/vexa/frm_lttj.h"

#include "circulation/queries/circulation_stats.h"
#include "circulation/vexa/flex_grid.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/clock.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using folium::db::testing::DbTest;
namespace circ = folium::circ;
namespace ui = folium::ui;

namespace {

// Each test starts from a database seeded for this form: three reader types, and two titles whose
// class numbers begin with A and Z. Two copies of the A title are on loan to a 学生 reader and a 研究生
// reader from the clock's day. One copy of the Z title holds a finished loan record of a 教师
// reader, returned that same day.
class LttjFormTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().execute("insert into para (id,dzlx) values(1,'学生'),(2,'研究生'),(3,'教师')");
        db().execute("insert into sm (kzh,flh) values('1','A1'),('2','Z9')");
        db().execute("insert into scxx (tmh,kzh) values('A1','1'),('A2','1'),('Z1','2')");
        db().execute("insert into reader (dzzh,dzlx) values('R1','学生'),('R2','研究生'),('R3','教师')");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('A1','R1','2026-03-02','2026-04-01'),"
                     "('A2','R2','2026-03-02','2026-04-01')");
        db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values('Z1','R3','2026-02-01','2026-03-02')");
    }
    // ScriptedDialogs records every message and question the form raises, so tests read them
    // instead of seeing windows.
    ui::ScriptedDialogs script;
    // Members are built in declaration order and destroyed in reverse, so the scope is installed
    // after the script exists and removed before it goes.
    ui::DialogsScope scope{script};
    // The clock is fixed on the day the seeded loans start and the seeded record ends, so those
    // rows fall inside the form's dates on whatever day the test runs.
    folium::platform::TestClock clock{QDate(2026, 3, 2), QTime(10, 0)};
    folium::platform::ClockScope clockScope{clock};
};

// The 22 class rows are the 26 letters less L, M, W and Y, so K is row 11 and Z is row 22, between
// the heading in row 0 and the totals in row 23.
TEST_P(LttjFormTest, RowsPerClassLetterWithTotalsInRow23) {
    circ::FrmLttj form(db(), "测试馆");
    auto* grid = form.findChild<circ::FlexGrid*>("msgrd");
    ASSERT_EQ(grid->rowCount(), 24);
    EXPECT_EQ(grid->text(0, 0), "类  别");
    EXPECT_EQ(grid->text(1, 0), " A 类");
    EXPECT_EQ(grid->text(11, 0), " K 类");
    EXPECT_EQ(grid->text(12, 0), " N 类");  // no L or M
    EXPECT_EQ(grid->text(21, 0), " X 类");  // no W
    EXPECT_EQ(grid->text(22, 0), " Z 类");  // no Y
    EXPECT_EQ(grid->text(23, 0), "合　计");
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_FALSE(form.findChild<QPushButton*>("Command2")->isEnabled());

    auto* types = form.findChild<QComboBox*>("Combo1");
    EXPECT_EQ(types->count(), 4);
    EXPECT_EQ(types->currentIndex(), -1);
    form.findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(types->currentText(), "所有类型");  // chosen when none was
    EXPECT_TRUE(form.findChild<QPushButton*>("Command2")->isEnabled());
    // Column 1 is hidden, so the visible figures are columns 2 to 5, joined by spaces.
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 2; c <= 5; ++c) cells << grid->text(r, c);
        return cells.join(' ');
    };
    // The A row counts its two copies lent on the clock's day in columns 2 and 3, the Z row counts
    // its one returned record in columns 4 and 5, and row 23 adds them up.
    EXPECT_EQ(row(1), "2 2 0 0");
    EXPECT_EQ(row(22), "0 0 1 1");
    EXPECT_EQ(row(2), "0 0 0 0");
    EXPECT_EQ(row(23), "2 2 1 1");
    // "生" is in 学生 and 研究生.
    types->setCurrentIndex(1);  // 学生
    form.findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(row(23), "1 1 0 0");
    // A query run directly, after the clicks, raises no message.
    form.runQuery();
    EXPECT_TRUE(script.messages().isEmpty());
}

// The start date is set one day past the clock's day.
TEST_P(LttjFormTest, StartAfterEndIsRefused) {
    circ::FrmLttj form(db(), "测试馆");
    form.findChild<QDateEdit*>("DTPk0")->setDate(QDate(2026, 3, 3));
    form.findChild<QPushButton*>("Command1")->click();
    ASSERT_EQ(script.asked().size(), 1);
    EXPECT_EQ(script.asked()[0].text, "统计时间设置错误，请重新设置！");
    EXPECT_EQ(script.asked()[0].title, "输入提示");
    EXPECT_EQ(script.asked()[0].icon, ui::Icon::Information);
    // The print button stays disabled after a refused query, as before any query.
    EXPECT_FALSE(form.findChild<QPushButton*>("Command2")->isEnabled());
}

// The table is dropped after the form is built, so only the query fails.
TEST_P(LttjFormTest, AFailingRoutineIsReported) {
    circ::FrmLttj form(db(), "测试馆");
    db().execute("drop table ltjl");
    form.runQuery();
    ASSERT_EQ(script.messages().size(), 1);
    EXPECT_TRUE(script.messages()[0].startsWith("提取数据错误：")) << script.messages()[0].toStdString();
}

// The preview title is the library name given to the constructor followed by the table's name.
TEST_P(LttjFormTest, PrintsTheTableUnderTheLibrarysName) {
    circ::FrmLttj form(db(), "测试馆");
    form.runQuery();
    script.answerPrint(false);
    form.print();
    ASSERT_EQ(script.asked(ui::DialogKind::Preview).size(), 1);
    const auto preview = script.asked(ui::DialogKind::Preview)[0];
    EXPECT_EQ(preview.title, "测试馆图书流通统计表");
    ASSERT_FALSE(preview.pages.isEmpty());
    const QString text = preview.pages[0].plainText();
    EXPECT_TRUE(text.contains("测试馆图书流通统计表"));
    EXPECT_TRUE(text.contains("合　计"));
    EXPECT_TRUE(text.contains("读者类型：所有类型"));
}

// Runs every test of the fixture once per database backend.
FOLIUM_DB_TEST_BACKENDS(LttjFormTest);

}  // namespace
