// 读者证处理: the reader list, the loans with overdue days in red, saving and closing.
#include "circulation/vexa/frm_dzzgl.h"

#include "circulation/queries/card_queries.h"
#include "circulation/vexa/flex_grid.h"

#include "common/db/server_clock.h"
#include "common/db/server_socket.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/clock.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <poll.h>

using folium::db::testing::DbTest;
namespace circ = folium::circ;
namespace ui = folium::ui;

namespace {

// Three readers: 000001 has null arrears and three loans; 000002 owes 350 with no type; 000003 has
// nothing out. One fine row belongs to 000001. The scopes are declared after the objects they
// install, so members construct in that order. The local and server clocks both start at
// 2026-03-10 09:00.
class DzzglFormTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().execute("insert into para (id,dzlx,dzdw) values(1,'学生','一系'),(2,'教师','二系')");
        db().execute("insert into reader (dzzh,dzxm,dzdw,zt,dzlx,qkje,yxq) values"
                     "('000001','王小明','一系','有效','学生',null,'2027-01-31'),"
                     "('000002','老王','二系','挂失',null,350,null),('000003','李四','一系','有效','教师',0,null)");
        db().execute("insert into sm (kzh,sm) values('1','书一'),('2','书二'),('3','书三')");
        db().execute("insert into scxx (tmh,kzh,jg) values('T1','1',1250),('T2','2',800),('T3','3',100)");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('T1','000001','2026-02-01','2026-03-09'),"
                     "('T2','000001','2026-02-05','2026-03-10'),('T3','000001','2026-02-06','2026-03-20')");
        // This fine row is what the save test expects to follow the card to its new number.
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,qkje) values('T0','000001','图书超期',100,100)");
    }
    circ::FlexGrid* grid(const char* name) { return form->findChild<circ::FlexGrid*>(name); }
    QLineEdit* box(int i) { return form->findChild<QLineEdit*>(QString("Text2_%1").arg(i)); }
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(name); }
    // The loans caption is the title property of the grid's parent, the box that holds it.
    QString loansCaption() { return grid("mgrd")->parentWidget()->property("title").toString(); }
    ui::ScriptedDialogs script;
    ui::DialogsScope scope{script};
    // Kept apart from the server clock, so a test can move one without the other.
    folium::platform::TestClock clock{QDate(2026, 3, 10), QTime(9, 0)};
    folium::platform::ClockScope clockScope{clock};
    folium::platform::TestClock serverClock{QDate(2026, 3, 10), QTime(9, 0)};
    folium::db::ServerClockScope serverClockScope{serverClock};
    std::unique_ptr<circ::FrmDzzgl> form;
};

TEST_P(DzzglFormTest, OpensOnTheFirstReaderWithOverdueDaysInRed) {
    // Only the local clock moves. Overdue days come out as server date minus due date: 03-10 minus
    // 03-09, 03-10 and 03-20 gives 1, 0 and -10.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));  // the days count by the server's clock
    // 6 is the card-number length; the save test's message quotes it as [6] digits.
    form = std::make_unique<circ::FrmDzzgl>(db(), 6);
    EXPECT_EQ(grid("mf1")->text(1, 1), "000001");
    EXPECT_EQ(grid("mf1")->text(1, 0), "→");
    EXPECT_EQ(box(0)->text(), "000001");
    EXPECT_EQ(box(3)->text(), "0.00");  // Null arrears
    EXPECT_EQ(loansCaption(), "借阅列表　　共有[3]本图书未归还！");
    auto* loans = grid("mgrd");
    EXPECT_EQ(loans->text(0, 6), "超期天数");
    const QStringList days = {loans->text(1, 6), loans->text(2, 6), loans->text(3, 6)};
    EXPECT_EQ(days, (QStringList{"1", "0", "-10"}));
    // Only positive overdue days are red and bold; 0 (due today) is not.
    EXPECT_EQ(loans->item(1, 6)->foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(loans->item(1, 6)->font().bold());
    EXPECT_NE(loans->item(2, 6)->foreground().color(), QColor(255, 0, 0));  // due today
    EXPECT_EQ(loans->text(3, 0), "3");
    // Another reader: the mark moves, no loans.
    grid("mf1")->cellClicked(2, 1);
    EXPECT_EQ(grid("mf1")->text(1, 0), "");
    EXPECT_EQ(grid("mf1")->text(2, 0), "→");
    EXPECT_EQ(box(3)->text(), "3.50");
    EXPECT_EQ(form->findChild<QComboBox*>("cmb_4")->currentText(), "");  // no type: not the last reader's
    EXPECT_EQ(loansCaption(), "借阅列表　　共有[0]本图书未归还！");
}

// Searching "王" by name leaves 3 grid rows: a header plus 王小明 and 老王. A blank search and a search
// matching nothing each give one message. After no match, all 3 readers are shown again (4 rows
// with the header).
TEST_P(DzzglFormTest, SearchesAndTheirMessages) {
    form = std::make_unique<circ::FrmDzzgl>(db(), 6);
    auto* text = form->findChild<QLineEdit*>("Text1");
    form->findChild<QComboBox*>("Combo1")->setCurrentIndex(1);
    text->setText("王");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(grid("mf1")->rowCount(), 3);
    text->setText("  ");
    QTest::keyClick(text, Qt::Key_Return);
    text->setText("O'Brien%");
    button("Command1")->click();
    EXPECT_EQ(script.messages(), (QStringList{"查询内容不能为空！", "没有所需数据！"}));
    EXPECT_EQ(grid("mf1")->rowCount(), 4);  // the first readers again, the first selected
    EXPECT_EQ(box(2)->text(), "王小明");
}

// Editing is enabled by cmdUpdate. A 5-digit card is refused, then non-numeric arrears. "2.5"
// saves as 250 cents. Unchanged dates keep their stored value or stay null. The loans and the fine
// move to the new card 000009.
TEST_P(DzzglFormTest, SavingAStatusAndANewCardNumberCarriesTheLoans) {
    form = std::make_unique<circ::FrmDzzgl>(db(), 6);
    EXPECT_FALSE(box(0)->parentWidget()->isEnabled());
    button("cmdUpdate")->click();
    EXPECT_TRUE(box(0)->parentWidget()->isEnabled());
    form->findChild<QComboBox*>("cmb_0")->setCurrentText("挂失");
    box(0)->setText("00001");
    button("cmdSave")->click();
    EXPECT_EQ(script.messages().value(0), "读者证号为[6]位数字！");
    box(0)->setText("000009");
    box(3)->setText("abc");
    button("cmdSave")->click();
    EXPECT_EQ(script.messages().value(1), "欠款金额只能是数字!");
    box(3)->setText("2.5");
    button("cmdSave")->click();
    // Still two messages: the third save raised none.
    EXPECT_EQ(script.messages().size(), 2);
    EXPECT_TRUE(button("cmdUpdate")->isEnabled());
    const auto row = db().select("select zt,qkje,yxq,csrq,dzlx from reader where dzzh='000009'");
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, 0).toString(), "挂失");
    EXPECT_EQ(row.row(0).money("qkje"), folium::Money::fromCents(250));
    EXPECT_EQ(row.row(0).date("yxq"), QDate(2027, 1, 31));
    EXPECT_TRUE(row.value(0, 3).isNull());  // a date that was not set stays unset
    EXPECT_EQ(row.value(0, 4).toString(), "学生");
    EXPECT_EQ(db().scalar("select count(*) from lt where dzzh='000009'").toInt(), 3);
    EXPECT_EQ(db().scalar("select count(*) from fk where dzzh='000009'").toInt(), 1);
    EXPECT_EQ(grid("mf1")->text(1, 1), "000009");
}

// Closing with an unsaved edit asks first. Answering Yes tries to save, the empty name stops it,
// and the form stays open in edit mode. Cancelling restores the name, and closing then works.
TEST_P(DzzglFormTest, ClosingWithAnUnsavedEditAsksFirst) {
    form = std::make_unique<circ::FrmDzzgl>(db(), 6);
    form->show();
    button("cmdUpdate")->click();
    box(2)->clear();
    script.answer(ui::Button::Yes);
    button("Command7")->click();
    EXPECT_EQ(script.messages(), (QStringList{"当前记录未存盘，请确认是否存盘！", "读者姓名不能为空！"}));
    EXPECT_EQ(script.asked()[0].title, "系统提示");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->editing());
    button("cmdcanel")->click();
    EXPECT_EQ(box(2)->text(), "王小明");
    EXPECT_FALSE(form->editing());
    button("Command7")->click();
    EXPECT_FALSE(form->isVisible());
}

FOLIUM_DB_TEST_BACKENDS(DzzglFormTest);

// The overdue days go by the server's own clock, asked each time a reader is
// chosen: after the administrator ended the window's session it is asked on a
// session opened anew, without a word to the operator.
class DzzglServerClockTest : public DbTest {};

// The desk gets its own connection so that it alone can be ended. The admin waits up to 30 s,
// checking every 20 ms, for the backend to leave pg_stat_activity. It then waits up to 30 s for
// the termination notice to reach the desk's socket, so the next query meets the ended session.
// The loan is due three days before the server's date, so 3 is expected before and after.
TEST_P(DzzglServerClockTest, AReaderChosenAfterTheSessionWasEndedIsShownByTheServersClock) {
    if (isSqlite()) GTEST_SKIP() << "the embedded library's clock is this machine's";
    db().execute("insert into reader (dzzh,dzxm,zt) values('000001','王小明','有效'),('000002','老王','有效')");
    db().execute("insert into sm (kzh,sm) values('1','书一')");
    db().execute("insert into scxx (tmh,kzh,jg) values('T1','1',1250)");
    const QDate today = db().select("select cast(statement_timestamp() as date)").row(0).date(0);
    db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('T1','000001',?,?)", {today.addDays(-30), today.addDays(-3)});
    ui::ScriptedDialogs script;
    ui::DialogsScope scope{script};
    std::unique_ptr<folium::db::Database> desk = folium::db::Database::open(testDatabase().connectionString());
    ASSERT_TRUE(desk);
    auto form = std::make_unique<circ::FrmDzzgl>(*desk, 6);
    auto* readers = form->findChild<circ::FlexGrid*>("mf1");
    auto* loans = form->findChild<circ::FlexGrid*>("mgrd");
    EXPECT_EQ(loans->text(1, 6), "3");

    const QVariant pid = desk->scalar("select pg_backend_pid()");
    std::unique_ptr<folium::db::Database> admin = testDatabase().openAnother();
    admin->execute("select pg_terminate_backend(?)", {pid});
    QElapsedTimer clock;
    clock.start();
    while (admin->scalar("select count(*) from pg_stat_activity where pid = ?", {pid}).toInt() > 0 &&
           clock.elapsed() < 30000)
        QThread::msleep(20);
    // A negative descriptor means no socket to watch, and the poll is skipped.
    pollfd word{folium::db::serverSocket(*desk), POLLIN, 0};  // the server's word of the end is here
    if (word.fd >= 0) ::poll(&word, 1, 30000);

    // Choosing another reader and then 000001 makes its loans load again on the ended session. The
    // changed backend pid shows a new session was opened.
    readers->cellClicked(2, 1);
    readers->cellClicked(1, 1);
    EXPECT_EQ(script.messages(), QStringList());
    EXPECT_EQ(loans->text(1, 1), "T1");
    EXPECT_EQ(loans->text(1, 6), "3");
    EXPECT_NE(desk->scalar("select pg_backend_pid()"), pid);
}

FOLIUM_DB_TEST_BACKENDS(DzzglServerClockTest);

}  // namespace
