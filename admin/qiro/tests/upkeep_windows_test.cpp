// The batch changes, the two purge windows and weeding.

#include "qiro_fixture.h"

#include "admin/qiro/frm_fzflgl.h"
#include "admin/qiro/frm_purge.h"
#include "common/db/guard/row_as_read.h"
#include "admin/qiro/frm_pxg.h"
#include "admin/qiro/frm_tscc.h"
#include "admin/qiro/frm_zzmgl.h"
#include "admin/qiro/mdi_main.h"
#include "admin/qiro/qiro_grid.h"
#include "circulation/lending/loans.h"
#include "circulation/lending/reservations.h"

#include "common/db/row.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/money/money.h"
#include "common/widgets/typed_search.h"
#include "common/dialogs/testing/window_watch.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// Helpers that lay down the rows the windows read (para lists and catalogue copies), plus a text
// view of one scalar.
class UpkeepWindowsTest : public QiroTest {
protected:
    // Nulls the column in every para row, then writes the values one per row in id order. A window
    // listing the column sees exactly these values, in this order. It needs at least as many para
    // rows as values.
    void setList(const QString& column, const QStringList& values) {
        const db::ResultTable ids = db().select("select id from para order by id");
        db().execute("update para set " + column + "=null");
        for (int i = 0; i < values.size(); ++i)
            db().execute("update para set " + column + "=? where id=?", {values[i], ids.value(i, 0)});
    }
    // Adds one copy of catalogue record 1, which is made first if absent, with the given barcode,
    // status and location. The copy is priced at 1200 cents, which the weeding grid shows as
    // 12.00.
    void copy(const QString& tmh, const QString& zt, const QString& cz = QStringLiteral("一楼")) {
        db::testing::ensureRecord(db(), "1");
        db().execute("insert into scxx (kzh,tmh,zt,cz,jg,rkrq) values (?,?,?,?,?,?)",
                     {"1", tmh, zt, cz, Money::fromCents(1200).toDbValue(), QDateTime(QDate(2020, 1, 2), QTime(8, 0))});
    }
    // Returns the scalar as text, so counts are compared as strings such as "2".
    QString cell(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toString(); }
};

// One frm_pxg window walks through its batch changes in turn, each asking first and then
// reporting. The rows each step leaves are what the next step starts from.
TEST_P(UpkeepWindowsTest, BatchChangesAskThenReport) {
    setList("gcdz", {"一楼", "二楼"});
    setList("dzdw", {"一年级二班", "二年级二班"});
    setList("gczt", {"借", "馆藏"});
    copy("0000100", "借出");
    copy("0000150", "借");
    db().execute("insert into reader (dzzh,dzdw,zt) values (?,?,?)", {"r1", "一年级二班", "有效"});
    db().execute("insert into reader (dzzh,dzdw,zt) values (?,?,?)", {"r2", "一年级二班", "有效"});
    // r2 holds 0000100 on loan, which later keeps r2 from being deleted by unit.
    db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)", {"0000100", "r2", kToday, kToday.addDays(30)});

    frm_pxg window(testDatabase().connectionString().toString(), db());
    window.Form_Load();
    EXPECT_EQ(window.cmb1->currentText(), "一楼");
    EXPECT_FALSE(window.cmdcz->isEnabled());  // filling the lists is no choice
    EXPECT_TRUE(window.Text1->isEnabled());
    EXPECT_EQ(window.dtpk1->date(), QDate(2008, 6, 30));
    photograph(window, QStringLiteral("frm_pxg"));

    // Status: 借 is a whole status, 借出 is not touched.
    window.CmbNs->setCurrentIndex(1);
    dialogs.answer(ui::Button::Yes);
    window.CmdCs->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认需要修改图书状态吗？", "图书状态修改成功!共修改[1]册图书。"}));
    EXPECT_EQ(cell("select zt from scxx where tmh=?", {"0000150"}), "馆藏");
    EXPECT_EQ(cell("select zt from scxx where tmh=?", {"0000100"}), "借出");
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.CmdCs->click();  // no copy is 借 any more: no success claimed
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认需要修改图书状态吗？", "没有符合条件的图书，图书状态未修改!"}));
    dialogs.clear();
    // An empty old status is refused before any question, so the refusal is the only message.
    window.CmbOs->setEditText(QString());
    window.CmdCs->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"原状态不能为空!"}));

    // Location by range: texts compared; Enter in the start box copies it.
    window.Check1->click();
    window.Text1->setText("100");
    window.Text1_Enter();
    EXPECT_EQ(window.Text2->text(), "100");
    // Barcodes are compared as text: "100" sorts after "0000200" because '1' follows '0'. So the
    // range is refused even though 100 < 200 as numbers, and the end box is trimmed of its spaces
    // all the same.
    window.Text2->setText(" 0000200 ");
    dialogs.clear();
    window.cmdcz_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({"图书条码号输入错误:结束号码大于起始号码!"}));
    EXPECT_EQ(window.Text2->text(), "0000200");
    // The range 0000100 to 0000200 takes both copies, 0000100 and 0000150. The move button turns
    // off again after the change.
    window.Text1->setText("0000100");
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdcz_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认需要修改馆藏地址吗？", "馆藏地址修改成功!共修改[2]册图书。"}));
    EXPECT_EQ(cell("select count(*) from scxx where cz=?", {"一楼"}), "2");  // old and new location both 一楼
    EXPECT_FALSE(window.cmdcz->isEnabled());

    // By location: 一楼 does not take the copies of 一楼北; none of 二楼 to move.
    copy("0000400", "馆藏", "一楼北");
    window.Check1->click();
    window.cmb1->setCurrentIndex(1);
    window.cmb2->setCurrentIndex(0);
    window.locationChosen();
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdcz_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认需要修改馆藏地址吗？", "没有符合条件的图书，馆藏地址未修改!"}));
    EXPECT_TRUE(window.cmdcz->isEnabled());
    // From 一楼 to 二楼 moves the two copies in 一楼 but not 0000400, whose location 一楼北 only begins
    // with 一楼.
    window.cmb1->setCurrentIndex(0);
    window.cmb2->setCurrentIndex(1);
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdcz_Click();
    EXPECT_EQ(dialogs.messages().last(), "馆藏地址修改成功!共修改[2]册图书。");
    EXPECT_EQ(cell("select cz from scxx where tmh=?", {"0000400"}), "一楼北");

    // Unit: 一 becomes 二 in its first place.
    window.cmb3->setEditText("一");
    window.cmb4->setEditText("二");
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmddw->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认需要修改读者单位吗？", "读者单位修改成功!"}));
    EXPECT_EQ(cell("select dzdw from reader where dzzh=?", {"r1"}), "二年级二班");

    // Deletion by unit keeps the reader who holds a loan.
    window.cmb5->setCurrentIndex(1);
    window.cmb5_Chosen();
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdsc->click();
    EXPECT_EQ(dialogs.messages().last(), "读者批删除成功!\n以下读者尚有借书、欠款或预约，未删除：r2");
    EXPECT_EQ(cell("select count(*) from reader"), "1");
    EXPECT_FALSE(window.cmdsc->isEnabled());

    // By status: spaces only are refused; cancelling is off while the status option is chosen.
    window.Option2->click();
    EXPECT_FALSE(window.Command1->isEnabled());
    window.Combo1->setEditText("  ");
    dialogs.clear();
    window.cmdsc_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({"读者证状态错误！"}));
    window.cmb5_Chosen();
    EXPECT_TRUE(window.Command1->isEnabled());
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.Command1->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认需要注销[二年级二班]所有读者资料吗？", "读者批注销成功!"}));
    EXPECT_EQ(cell("select zt from reader where dzzh=?", {"r2"}), "注销");
}

// r1 owes 30 cents and is 停用. Its two fines of 20 and 10 cents are dated today, so a start date
// one day later finds none and the grid stays disabled.
TEST_P(UpkeepWindowsTest, FinePurgeListsAndDeletesOnlyFines) {
    db().execute("insert into reader (dzzh,qkje,zt) values (?,?,?)", {"r1", Money::fromCents(30).toDbValue(), "停用"});
    for (qint64 cents : {20, 10})
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje) values (?,?,?,?,?,?)",
                     {"b", "r1", "图书超期", Money::fromCents(cents).toDbValue(), kToday, Money::fromCents(cents).toDbValue()});
    frm_purge window(upkeep::PurgeTable::Fines, db());
    window.Form_Load();
    EXPECT_EQ(window.windowTitle(), "删除罚款记录");
    EXPECT_EQ(window.dtpk1->date(), kToday);
    EXPECT_FALSE(window.Command2->isEnabled());
    window.dtpk1->setDate(kToday.addDays(1));
    window.Command1->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"没有符合条件的记录！"}));
    EXPECT_FALSE(window.gridFrame->isEnabled());
    window.dtpk1->setDate(kToday);
    window.Command1->click();
    ASSERT_EQ(window.listedRows(), 2);
    EXPECT_TRUE(window.gridFrame->isEnabled());
    // Row 0 of the grid holds the headings. Column 5 is the fine amount with two decimals, and
    // column 1 is hidden.
    EXPECT_EQ(window.msgd->text(0, 5), "罚款金额");
    EXPECT_EQ(window.msgd->text(1, 5), "0.20");
    EXPECT_TRUE(window.msgd->isColumnHidden(1));
    photograph(window, QStringLiteral("frm_scfk"));

    // Without a click: the first row.
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认要删除选中的罚款记录吗？"}));
    // One row leaves the list. Deleting a fine touches only fk, so the reader's debt and status
    // stay as they were.
    EXPECT_EQ(window.listedRows(), 1);
    const db::ResultTable r = db().select("select qkje,zt from reader where dzzh=?", {"r1"});
    EXPECT_EQ(r.row(0).money(0).toString(), "0.30");  // the reader still owes it all
    EXPECT_EQ(r.row(0).text(1), "停用");

    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    // Command3 deletes the fines between the two dates after one question with the exclamation
    // icon. The reader row is untouched, the button turns off and the grid still has two rows.
    window.Command3->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认要删除[2026-03-10]到[2026-03-10]之间的全部罚款记录吗？"}));
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Exclamation);
    EXPECT_EQ(cell("select count(*) from fk"), "0");
    EXPECT_EQ(cell("select zt from reader where dzzh=?", {"r1"}), "停用");
    EXPECT_EQ(db().select("select qkje from reader where dzzh=?", {"r1"}).row(0).money(0).toString(), "0.30");
    EXPECT_FALSE(window.Command3->isEnabled());
    EXPECT_EQ(window.msgd->rowCount(), 2);
}

// Two workstations: the fine this list shows unpaid is paid at a desk meanwhile;
// 删除 is refused with the shared message and the paid fine stays. A row deleted
// elsewhere meanwhile goes from the list without a word.
TEST_P(UpkeepWindowsTest, DeletingAFinePaidMeanwhileIsRefused) {
    for (qint64 cents : {20, 10})
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje) values (?,?,?,?,?,?)",
                     {"b", "r1", "图书超期", Money::fromCents(cents).toDbValue(), kToday, Money::fromCents(cents).toDbValue()});
    frm_purge window(upkeep::PurgeTable::Fines, db());
    window.Form_Load();
    window.Command1->click();
    ASSERT_EQ(window.listedRows(), 2);
    // A second connection acts as the other workstation. It pays the lowest-id fine, clearing its
    // owed amount and dating the payment, and deletes every other fine.
    auto desk = testDatabase().openAnother();
    const qint64 first = db().scalar("select min(id) from fk").toLongLong();
    desk->execute("update fk set qkje=?, jkrq=? where id=?", {Money().toDbValue(), kToday, first});
    desk->execute("delete from fk where id<>?", {first});
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    // With no row clicked the first listed fine is chosen. Its row no longer matches what the list
    // read, so the row-changed message follows the question. The paid fine stays in fk and the
    // list keeps both rows.
    window.Command2->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认要删除选中的罚款记录吗？", db::rowChangedMessage()}));
    EXPECT_EQ(cell("select count(*) from fk"), "1");
    EXPECT_EQ(window.listedRows(), 2);
    // The second listed fine is already gone from fk. It leaves the list after the question with
    // no further message.
    window.msgd_Click(2);
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认要删除选中的罚款记录吗？"}));
    EXPECT_EQ(window.listedRows(), 1);
}

// Column 4 heads the loan date, and row 1 shows the barcode and that date. No to the delete-all
// question keeps the row; Yes to deleting the chosen row removes it, and the header row stays.
TEST_P(UpkeepWindowsTest, LoanHistoryPurgeShowsItsColumns) {
    db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values (?,?,?,?)", {"b1", "r1", kToday, kToday});
    frm_purge window(upkeep::PurgeTable::Loans, db());
    window.Form_Load();
    window.Command1->click();
    ASSERT_EQ(window.listedRows(), 1);
    EXPECT_EQ(window.msgd->text(0, 4), "借书日期");
    EXPECT_EQ(window.msgd->text(1, 2), "b1");
    EXPECT_EQ(window.msgd->text(1, 4), "2026-03-10");
    dialogs.answer(ui::Button::No);
    window.Command3->click();
    EXPECT_EQ(dialogs.messages().first(), "您确认要删除[2026-03-10]到[2026-03-10]之间的全部流通记录吗？");
    EXPECT_EQ(cell("select count(*) from ltjl"), "1");
    dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    EXPECT_EQ(cell("select count(*) from ltjl"), "0");
    EXPECT_EQ(window.listedRows(), 0);
    EXPECT_EQ(window.msgd->text(0, 2), "图书条码号");
}

// Three copies of one title: one free, one damaged and one lent. The window starts in barcode mode
// with 丢失 as the status choice and nothing pending.
TEST_P(UpkeepWindowsTest, WeedingMovesTheListOnceAndKeepsLoans) {
    db().execute("insert into sm (kzh,sm,zzmc) values (?,?,?)", {"1", "红楼梦", "曹雪芹"});
    copy("0001", "馆藏");
    copy("0002", "损坏");
    copy("0003", "借出");
    frm_tscc window(QStringLiteral("王管理"), db());
    window.Form_Load();
    EXPECT_TRUE(window.optBarcode->isChecked());
    EXPECT_EQ(window.cmbStatus->currentText(), "丢失");
    EXPECT_EQ(window.lblCount->text(), "共有[0]本图书待剔旧");

    // Adding with an empty start box is refused.
    window.cmdAdd->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"图书条码号错误!"}));
    window.txtFrom->setText("0001");
    window.txtFrom_Enter();
    EXPECT_EQ(window.txtTo->text(), "0001");
    window.txtTo->setText("0003");
    window.cmdAdd->click();
    // Adding 0001 again lists it twice, giving four pending rows. The label's wording turns from
    // 待剔旧 to 待剔除, and the start box is emptied after an add.
    window.txtFrom->setText("0001");
    window.txtTo->setText("0001");
    window.cmdAdd->click();  // the same copy a second time
    EXPECT_EQ(window.pendingCount(), 4);
    EXPECT_EQ(window.lblCount->text(), "共有[4]本图书待剔除");
    EXPECT_TRUE(window.txtFrom->text().isEmpty());
    // Grid row 1 is the first pending copy: its title is in column 1 and its 1200 cents show as
    // 12.00 in column 4.
    EXPECT_EQ(window.grid->text(1, 1), "红楼梦");
    EXPECT_EQ(window.grid->text(1, 4), "12.00");
    photograph(window, QStringLiteral("frm_tscc"));

    // Grid row 2 is pending index 1, copy 0002. After it is cleared, the current row is on 0003.
    window.grid_Click(2);
    window.cmdClear_Click();  // 0002 goes from the list
    EXPECT_EQ(window.pendingCount(), 3);
    EXPECT_EQ(window.pendingBarcode(window.currentRow()), "0003");

    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    // 0001, listed twice, is weeded once into tscc under the operator's name. 0003 is refused as
    // lent and stays listed, so two copies remain in scxx, and the progress bar ends full.
    window.cmdWeed->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确定要剔除表中所列的图书吗？", "图书[0003]已借出，不能剔旧！"}));
    EXPECT_EQ(cell("select count(*) from tscc"), "1");
    EXPECT_EQ(cell("select tjczy from tscc where tmh=?", {"0001"}), "王管理");
    EXPECT_EQ(cell("select count(*) from scxx"), "2");
    EXPECT_EQ(window.pendingCount(), 1);  // the copy on loan stays listed
    EXPECT_EQ(window.lblCount->text(), "共有[1]本图书待剔除");
    EXPECT_EQ(window.progress->value(), window.progress->maximum());

    // Clearing the last pending copy empties the list, though the grid keeps two rows. Weeding an
    // empty list then says so without asking.
    window.grid_Click(1);
    window.cmdClear_Click();
    EXPECT_EQ(window.lblCount->text(), "共有[0]本图书待剔除");
    EXPECT_EQ(window.grid->rowCount(), 2);
    dialogs.clear();
    window.cmdWeed->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"没有符合条件的记录!"}));

    // In status mode adding takes the copies whose status is 损坏, here 0002 only.
    window.optStatus->setChecked(true);
    window.cmbStatus->setCurrentText("损坏");
    window.cmdAdd->click();
    EXPECT_EQ(window.pendingBarcode(0), "0002");
}

// A copy lent (renewed or not) or reserved is not weeded: it stays in scxx and in
// the list with its loan, counter and reservation, and the run goes on to the
// next copy; a renewal counter that outlived its loan goes with its copy.
TEST_P(UpkeepWindowsTest, WeedingLeavesLentAndReservedCopiesListed) {
    // Each case gets its own pair of copies and a fresh window. Only the first copy of the pair
    // carries the case's status, loan, counter or reservation.
    db().execute("insert into sm (kzh,sm,zzmc) values (?,?,?)", {"1", "红楼梦", "曹雪芹"});
    db().execute("insert into reader (dzzh,zt) values (?,?)", {"r1", "有效"});
    struct Case {
        const char* what;
        const char* status;
        bool loan;
        int renewals;  // tsxj.cnt, 0: no counter
        bool reserved;
        const char* refusal;  // empty: weeded
    };
    const Case cases[] = {
        {"lent", "借出", true, 0, false, "已借出，不能剔旧！"},
        {"renewed", "借出", true, 2, false, "已借出，不能剔旧！"},
        {"marked lent with no loan row", "借出", false, 0, false, "已借出，不能剔旧！"},
        {"reserved", "馆藏", false, 0, true, "尚有预约，不能剔旧！"},
        {"reserved while lent", "借出", true, 0, true, "已借出，不能剔旧！"},
        {"a counter left by no loan", "馆藏", false, 1, false, ""},
        {"free", "损坏", false, 0, false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Barcodes come from the case number: case 1 gives 0101 and its neighbour 0102, and case 7
        // gives 0701 and 0702. So each text range holds just its two copies.
        const QString barcode = QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')) + QStringLiteral("01");
        const QString next = barcode.left(2) + QStringLiteral("02");
        copy(barcode, QString::fromUtf8(c.status));
        copy(next, QStringLiteral("馆藏"));
        if (c.loan) db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)", {barcode, "r1", kToday, kToday.addDays(30)});
        if (c.renewals > 0) db().execute("insert into tsxj (dzzh,tmh,cnt) values (?,?,?)", {"r1", barcode, c.renewals});
        if (c.reserved)
            db().execute("insert into tsyj (dzzh,tmh,tm,yyrq,sxrq) values (?,?,?,?,?)",
                         {"r1", barcode, QStringLiteral("红楼梦"), kToday, kToday.addDays(7)});

        frm_tscc window(QStringLiteral("王管理"), db());
        window.Form_Load();
        window.txtFrom->setText(barcode);
        window.txtTo->setText(next);
        window.cmdAdd->click();
        ASSERT_EQ(window.pendingCount(), 2);
        dialogs.clear();
        dialogs.answer(ui::Button::Yes);
        window.cmdWeed->click();

        // An empty refusal means the copy is weeded. A single refused copy is named alone, with no
        // summary line.
        const bool refused = *c.refusal != '\0';
        QStringList says{QStringLiteral("您确定要剔除表中所列的图书吗？")};
        if (refused) says << QStringLiteral("图书[") + barcode + QStringLiteral("]") + QString::fromUtf8(c.refusal);
        EXPECT_EQ(dialogs.messages(), says);
        EXPECT_EQ(count("select count(*) from tscc where tmh=?", {next}), 1);  // the run went on
        EXPECT_EQ(count("select count(*) from tscc where tmh=?", {barcode}), refused ? 0 : 1);
        EXPECT_EQ(count("select count(*) from scxx where tmh=?", {barcode}), refused ? 1 : 0);
        // In each case the loan and reservation rows stay. A renewal counter goes with a weeded
        // copy and stays only with a refused one.
        EXPECT_EQ(count("select count(*) from lt where tmh=?", {barcode}), c.loan ? 1 : 0);
        EXPECT_EQ(count("select count(*) from tsxj where tmh=?", {barcode}), refused && c.renewals > 0 ? 1 : 0);
        EXPECT_EQ(count("select count(*) from tsyj where tmh=?", {barcode}), c.reserved ? 1 : 0);
        // A refused copy is the only one left pending. It shows in grid row 1, column 3, and in
        // the count label.
        ASSERT_EQ(window.pendingCount(), refused ? 1 : 0);
        if (refused) {
            EXPECT_EQ(window.pendingBarcode(0), barcode);
            EXPECT_EQ(window.grid->text(1, 3), barcode);
            EXPECT_EQ(window.lblCount->text(), "共有[1]本图书待剔除");
        }
    }
}

// The copies were listed; then another workstation lends one and a reader reserves
// another there. The run weeds neither and says which, and why.
TEST_P(UpkeepWindowsTest, WeedingRefusesALoanAndAReservationMadeElsewhereAfterListing) {
    // The first para row is set for reader type 学生, the type r1 is given, before the other
    // workstation reserves for r1.
    db().execute("insert into sm (kzh,sm,zzmc,flh,zch) values (?,?,?,?,?)", {"1", "红楼梦", "曹雪芹", "I247", "3"});
    const qint64 rule = db().select("select id from para order by id").row(0).integer(0);
    db().execute("update para set dzlx=?,yjsl=3,yjts=7,ws=1 where id=?", {QStringLiteral("学生"), rule});
    db().execute("insert into reader (dzzh,dzlx,zt) values (?,?,?)", {"r1", QStringLiteral("学生"), "有效"});
    for (const char* barcode : {"0001", "0002", "0003"}) copy(QString::fromLatin1(barcode), QStringLiteral("馆藏"));
    frm_tscc window(QStringLiteral("王管理"), db());
    window.Form_Load();
    window.txtFrom->setText("0001");
    window.txtTo->setText("0003");
    window.cmdAdd->click();
    ASSERT_EQ(window.pendingCount(), 3);

    // After the three copies are listed, a second connection lends 0001 to r1 and saves a
    // reservation of 0002 for r1 through the lending code. The window's list now predates both.
    auto other = testDatabase().openAnother();
    ASSERT_TRUE(lending::lendCopy(*other, "0001", "r1", lending::LendingRules{5, 30, 1}, kToday).lent());
    const QList<lending::ReservationCopy> found = lending::lookupReservationCopy(*other, "0002");
    ASSERT_EQ(found.size(), 1);
    const lending::ReservationSave reserved =
        lending::saveReservations(*other, {lending::newReservation(found.first(), "r1", kToday, 7)}, {});
    ASSERT_TRUE(reserved.saved()) << reserved.message.toStdString();

    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdWeed->click();
    // Both refusals come in one message, one line per copy, ending with how many copies stay
    // listed. Only 0003 is weeded, and the loan and reservation rows are left in place.
    EXPECT_EQ(dialogs.messages(), QStringList({"您确定要剔除表中所列的图书吗？",
                                               "图书[0001]已借出，不能剔旧！\n"
                                               "图书[0002]尚有预约，不能剔旧！\n"
                                               "共[2]本图书未剔旧，仍在剔旧列表中。"}));
    EXPECT_EQ(cell("select count(*) from tscc"), "1");
    EXPECT_EQ(cell("select tmh from tscc"), "0003");
    EXPECT_EQ(cell("select count(*) from scxx where tmh in ('0001','0002')"), "2");
    EXPECT_EQ(cell("select count(*) from lt where tmh=?", {"0001"}), "1");
    EXPECT_EQ(cell("select count(*) from tsyj where tmh=?", {"0002"}), "1");
    ASSERT_EQ(window.pendingCount(), 2);
    EXPECT_EQ(window.pendingBarcode(0), "0001");
    EXPECT_EQ(window.pendingBarcode(1), "0002");
}

// Another connection holds the whole-catalogue lock under 系统初始化. Weeding is refused with the busy
// message naming 剔除图书, changes nothing, and keeps its list.
TEST_P(UpkeepWindowsTest, WeedingWaitsForAWholeCatalogueOperationElsewhere) {
    db().execute("insert into sm (kzh,sm,zzmc) values (?,?,?)", {"1", "红楼梦", "曹雪芹"});
    copy("0001", "馆藏");
    copy("0002", "损坏");
    frm_tscc window(QStringLiteral("王管理"), db());
    window.Form_Load();
    window.txtFrom->setText("0001");
    window.txtTo->setText("0002");
    window.cmdAdd->click();
    ASSERT_EQ(window.pendingCount(), 2);

    auto other = testDatabase().openAnother();
    auto held = std::make_unique<db::WholeCatalogueLock>(*other, QStringLiteral("系统初始化"));
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdWeed->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确定要剔除表中所列的图书吗？",
                                               db::WholeCatalogueBusy(QStringLiteral("剔除图书")).message()}));
    EXPECT_EQ(cell("select count(*) from tscc"), "0");
    EXPECT_EQ(cell("select count(*) from scxx"), "2");
    EXPECT_EQ(window.pendingCount(), 2);  // the list stays for a later try

    // Releasing the lock lets the same list be weeded: both copies reach tscc and nothing stays
    // pending.
    held.reset();
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdWeed->click();
    EXPECT_EQ(cell("select count(*) from tscc"), "2");
    EXPECT_EQ(window.pendingCount(), 0);
}

// Each upkeep entry is enabled and opens its window modally, reported as its object name and
// title.
TEST_P(UpkeepWindowsTest, MenusAndToolbarOpenTheWindows) {
    QiroSession session;
    session.operatorName = QStringLiteral("王管理");
    session.connectString = testDatabase().connectionString().toString();
    MDI_main main(session, db());
    const QList<std::pair<QString, QString>> opens = {
        {"pxg", "frm_pxg|数据批修改"},     {"scfk", "frm_scfk|删除罚款记录"}, {"scls", "frm_scltjl|删除流通记录"},
        {"tj", "frm_tscc|图书剔旧"},        {"zzm", "frm_zzmgl|著者码管理"},   {"marc", "frm_mrcmb|MARC模板管理"},
        {"fl", "frm_fzflgl|计算机辅助分类管理>>>中图法第四版"}};
    for (const auto& [entry, expected] : opens) {
        EXPECT_TRUE(main.entry(entry)->isEnabled()) << entry.toStdString();
        const QString opened =
            ui::testing::modalOpenedBy([&] { main.entry(entry)->trigger(); }, ui::testing::nameAndTitle);
        EXPECT_EQ(opened, expected) << entry.toStdString();
    }
}

// Every box whose text selects rows takes no more than the column it is compared
// with holds (for each choice of that column); the new values the batch changes
// write are not searched. The longest author number a box takes finds its row.
TEST_P(UpkeepWindowsTest, TheSearchBoxesTakeNoMoreThanTheirColumnsHold) {
    // The author box's limit follows Combo1: index 1 allows 20 characters and index 0 allows 10.
    // Setting 1 before 0 checks that the limit also shrinks.
    frm_zzmgl authors(db());
    const int authorWidths[] = {10, 20};  // 汉字 著者码: zzhm.hz, zzm
    for (int i : {1, 0}) {
        authors.Combo1->setCurrentIndex(i);
        EXPECT_EQ(folium::ui::characterLimit(authors.Text1), authorWidths[i]) << i;
    }

    frm_fzflgl classes(db());
    frm_pxg batch(testDatabase().connectionString().toString(), db());
    batch.Form_Load();
    frm_tscc weeding(QStringLiteral("王管理"), db());
    // Each search box is listed with the width of the column it is compared with, named beside it.
    const struct {
        const char* box;
        QLineEdit* line;
        int width;
    } boxes[] = {
        {"fzflgl.txtFlh", classes.txtFlh, 50},  // fzfl.mx, the widest of the three levels
        {"pxg.CmbOs", batch.CmbOs->lineEdit(), 20},  // scxx.zt
        {"pxg.Text1", batch.Text1, 50},              // scxx.tmh
        {"pxg.Text2", batch.Text2, 50},
        {"pxg.cmb3", batch.cmb3->lineEdit(), 100},   // reader.dzdw
        {"pxg.Combo1", batch.Combo1->lineEdit(), 20},  // reader.zt
        {"tscc.txtFrom", weeding.txtFrom, 50},       // scxx.tmh
        {"tscc.txtTo", weeding.txtTo, 50},
    };
    for (const auto& b : boxes) EXPECT_EQ(folium::ui::characterLimit(b.line), b.width) << b.box;
    // Written, not compared: Qt's own limit.
    EXPECT_EQ(folium::ui::characterLimit(batch.CmbNs->lineEdit()), 32767);

    // The number is 20 characters long, the full zzm width, so a typed 21st character is cut off.
    // The search on the kept text finds its one row without a message.
    const QString number = QStringLiteral("Z") + QString(19, u'9');
    db().execute("insert into zzhm (hz,zzm,py) values (?,?,?)", {"张", number, "zhang"});
    db().execute("insert into zzhm (hz,zzm,py) values (?,?,?)", {"王", "W10", "wang"});
    authors.Form_Load();
    authors.Combo1->setCurrentIndex(1);
    authors.Text1->setText(number + QStringLiteral("9"));
    EXPECT_EQ(authors.Text1->text(), number);
    authors.Command1->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(authors.listedRows(), 1);
}

FOLIUM_DB_TEST_BACKENDS(UpkeepWindowsTest);

}  // namespace
}  // namespace folium::qiro::testing
