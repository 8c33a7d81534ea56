// The reservations desk, the reader and book pickers and the reservation lists,
// driven by their controls; the main window's entries that open them.

#include "vexa_fixture.h"

#include "circulation/vexa/drp_yjqd.h"
#include "circulation/vexa/flex_grid.h"
#include "circulation/vexa/frm_dzzgl.h"
#include "circulation/vexa/frm_tscl.h"
#include "circulation/vexa/frm_tsyj.h"
#include "circulation/vexa/frm_wzjs.h"
#include "circulation/vexa/frm_yjqd.h"
#include "circulation/vexa/frm_yjts.h"
#include "circulation/vexa/mdi_main.h"

#include "common/db/dates.h"
#include "common/db/search/paged_rows.h"
#include "common/report/layout.h"
#include "common/report/report.h"
#include "common/widgets/rows_grid.h"
#include "common/widgets/typed_search.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/db/search/testing/lists_at_rest.h"
#include "common/testing/wait_until.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::vexa::testing {
namespace {

// Each test gets a session from the fixture's operator and a 学生 para row tuned for the desk. The
// two helpers type into the desk's boxes and run their Enter handlers, as a keypress would.
class ReservationFormsTest : public VexaTest {
protected:
    void SetUp() override {
        VexaTest::SetUp();
        s = session();
        // The quota test below shows what these values do. yjsl=10 is the count Lbl[4] shows, and
        // the tenth copy is the last one accepted. yjts=7 is the gap in days between yyrq and
        // sxrq. ws=1 lets students through the check that teachers with ws=0 fail. wz=0 keeps
        // students out of the LoanWithoutCard picker.
        db().execute("update para set yjsl=10,yjts=7,ws=1,wz=0 where dzlx=?", {QStringLiteral("学生")});
    }
    // The desk trims the card text, so " R1 " still finds R1.
    void reader(frm_tsyj& desk, const QString& card) {
        desk.Text1->setText(card);
        desk.Text1_Enter();
    }
    // Each call lists one copy; a typed barcode is listed again even when it is already in the
    // list.
    void barcode(frm_tsyj& desk, const QString& b) {
        desk.Text2->setText(b);
        desk.Text2_Enter();
    }
    VexaSession s;
};

TEST_P(ReservationFormsTest, TenReservationsThenTheQuotaIsFull) {
    addReader("R1");
    // Eleven copies, B0 to B10, so the eleventh overflows the quota of ten.
    for (int i = 0; i < 11; ++i) addCopy(QStringLiteral("B%1").arg(i));
    // B4 gets an empty jc and B5 gets jc '2'. With flh I247 and zch 3 from addCopy, the saved ssh
    // values become I247/3, I247/3 and I247/3/2 for B3, B4 and B5.
    db().execute("update scxx set jc='' where tmh='B4'");
    db().execute("update scxx set jc='2' where tmh='B5'");
    frm_tsyj desk(s, db());
    reader(desk, " R1 ");
    EXPECT_EQ(desk.Lbl[0]->text(), QStringLiteral("读者R1"));
    EXPECT_EQ(desk.Lbl[4]->text(), "10");
    EXPECT_EQ(desk.Lbl[5]->text(), "7");
    for (int i = 0; i < 10; ++i) barcode(desk, QStringLiteral("B%1").arg(i));
    EXPECT_EQ(desk.Lbl[6]->text(), "10");
    // The ten copies under the quota go in without any question being asked.
    EXPECT_TRUE(dialogs.asked().isEmpty());
    barcode(desk, "B10");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("读者[R1]预约数量已满！"));
    // The refusal also clears the desk's current reader.
    EXPECT_TRUE(desk.gReserveReader.isEmpty());
    // Listed rows stay in memory until the save, so the table is still empty here.
    EXPECT_EQ(count("select count(*) from tsyj"), 0);
    desk.Command2_Click();  // the ten pending rows still save
    // Each saved row gets today as yyrq and today plus yjts, that is 7 days, as sxrq.
    EXPECT_EQ(count("select count(*) from tsyj where dzzh='R1' and yyrq=? and sxrq=?", {kToday, kToday.addDays(7)}), 10);
    // The call number shown and stored: the volume follows only when the copy has one.
    for (const auto& [barcode, shown] : {std::pair{"B3", "I247/3"}, {"B4", "I247/3"}, {"B5", "I247/3/2"}})
        EXPECT_EQ(db().scalar("select ssh from tsyj where tmh=?", {QString::fromLatin1(barcode)}).toString(), shown);
    // Saving leaves Command2 disabled.
    EXPECT_FALSE(desk.Command2->isEnabled());
}

// A teacher type with ws=0 is refused, even with a valid card and zero arrears.
TEST_P(ReservationFormsTest, ReadersWithoutTheRightAreRefused) {
    addType(QStringLiteral("教师"));
    db().execute("update para set yjsl=5,yjts=7,ws=0 where dzlx=?", {QStringLiteral("教师")});
    addReader("T1", 0, QStringLiteral("有效"), QStringLiteral("教师"));
    addCopy("B1");
    frm_tsyj desk(s, db());
    reader(desk, "T1");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("此读者无[预约借书]权限!"));
    EXPECT_TRUE(desk.gReserveReader.isEmpty());
    // The refusal left no reader, so a barcode is met with the request to enter a card first.
    barcode(desk, "B1");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("请先输入读者证号再预约借书!"));
    reader(desk, "nobody");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("您输入的读者未找到，请重新输入!"));
}

TEST_P(ReservationFormsTest, ASavedRowRemovedFromTheListIsDeletedAtTheNextSave) {
    // With yjsl=3, three rows fill the quota.
    db().execute("update para set yjsl=3 where dzlx=?", {QStringLiteral("学生")});
    addReader("R1");
    for (const char* b : {"B1", "B2", "B3"}) addCopy(b);
    frm_tsyj desk(s, db());
    reader(desk, "R1");
    barcode(desk, "B1");
    barcode(desk, "B1");  // the same copy twice: two rows
    barcode(desk, "B2");
    desk.Command2_Click();
    // The later of the two B1 rows is kept by its id, so the test can show that the removal
    // deletes that very row.
    const qint64 secondB1 = db().scalar("select max(id) from tsyj where tmh='B1'").toLongLong();
    barcode(desk, "B3");
    // The three saved rows already fill the quota, so B3 is refused.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("读者[R1]预约数量已满！"));

    // Entering the card again loads the three saved rows into the list.
    reader(desk, "R1");
    EXPECT_EQ(desk.Lbl[6]->text(), "3");
    // Row 2 of msgrd is the second B1, as the id check below confirms. Command1 drops it from the
    // list only.
    desk.msgrd_Click(2);
    desk.Command1_Click();
    EXPECT_EQ(desk.Lbl[6]->text(), "2");
    EXPECT_EQ(count("select count(*) from tsyj"), 3);  // not yet
    barcode(desk, "B3");
    // The save deletes the dropped row and inserts B3, so the total stays at three: 3 - 1 + 1.
    desk.Command2_Click();
    EXPECT_EQ(count("select count(*) from tsyj"), 3);
    EXPECT_EQ(count("select count(*) from tsyj where id=?", {secondB1}), 0);
    EXPECT_EQ(count("select count(*) from tsyj where tmh='B1'"), 1);
    EXPECT_EQ(count("select count(*) from tsyj where tmh='B3'"), 1);
    // Saved rows just added can be removed again by id too.
    desk.msgrd_Click(3);
    desk.Command1_Click();
    desk.Command2_Click();
    EXPECT_EQ(count("select count(*) from tsyj where tmh='B3'"), 0);
}

// Callbacks stand in for the modal picker windows. Each one writes the session field the desk
// reads once its picker returns.
TEST_P(ReservationFormsTest, ThePickersFeedTheDesk) {
    addReader("R1");
    addReader("R2");
    addCopy("0000001");
    frm_tsyj desk(s, db());
    QString pickedReader, pickedBook;
    desk.setReaderPicker([&] {
        // A null pickedReader writes nothing. An empty but non-null one still writes "", which
        // models a picker that was closed without a choice.
        if (!pickedReader.isNull()) s.gPickedReserveCard = pickedReader;
    });
    desk.setBookPicker([&] { s.gReserveBarcode = pickedBook; });
    pickedReader = "";  // 关闭: the picker emptied it, nothing happens
    s.gPickedReserveCard = "";
    desk.CmdReader_Click();
    EXPECT_TRUE(desk.gReserveReader.isEmpty());
    pickedReader = "R2";
    // With R2 in gPickedReserveCard, the desk loads R2 as if it had been typed.
    desk.CmdReader_Click();
    EXPECT_EQ(desk.gReserveReader, "R2");
    pickedBook = "0000001";
    // Unlike a typed barcode, which the previous test lists twice, a picked copy is added only
    // once.
    desk.CmdBook_Click();
    EXPECT_EQ(desk.list().size(), 1);
    desk.CmdBook_Click();  // already listed: nothing added
    EXPECT_EQ(desk.list().size(), 1);
}

// The 教师 type gets wz=1 and 学生 keeps wz=0 from SetUp, so only the two teachers are listed for
// LoanWithoutCard.
TEST_P(ReservationFormsTest, ReaderPickerListsOnlyAdmittedTypesAndReturnsTheReaderShown) {
    addType(QStringLiteral("教师"));
    db().execute("update para set wz=1 where dzlx=?", {QStringLiteral("教师")});
    // 150 arrears cents show as "1.50" in Text2[3].
    addReader("T1", 150, QStringLiteral("有效"), QStringLiteral("教师"));
    addReader("T2", std::nullopt, QStringLiteral("有效"), QStringLiteral("教师"));
    addReader("S1");
    frm_wzjs picker(s, db(), frm_wzjs::Kind::LoanWithoutCard);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("无证借书＞＞选择读者"));
    EXPECT_EQ(picker.rowCount(), 2);
    EXPECT_EQ(s.gPickedLoanCard, "T1");  // the first listed is selected at once
    // The selected row carries the arrow in column 0; row 0 is the header.
    EXPECT_EQ(picker.mf1->text(1, 0), QStringLiteral("→"));
    EXPECT_EQ(picker.Text2[3]->text(), "1.50");
    // Combo1 index 0 searches the card number, as the width table in the last test shows.
    picker.Combo1->setCurrentIndex(0);
    // Surrounding spaces are trimmed before the search.
    picker.Text1->setText(" T2 ");
    picker.Command1_Click();
    EXPECT_EQ(picker.Text2[0]->text(), "T2");
    EXPECT_EQ(picker.Text2[3]->text(), "0.00");  // Null arrears
    EXPECT_EQ(s.gPickedLoanCard, "T2");         // the reader shown is the reader chosen
    picker.Text1->setText("S1");  // a type without the flag
    picker.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("找不到读者记录或该读者无权使用[无证借书]功能！"));
    // A failed search leaves the earlier pick untouched.
    EXPECT_EQ(s.gPickedLoanCard, "T2");
    picker.Text1->setText("  ");
    picker.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("查询内容不能为空！"));
    // Command7 empties gPickedLoanCard, so the caller sees no choice.
    picker.Command7_Click();
    EXPECT_TRUE(s.gPickedLoanCard.isEmpty());

    // The same picker class, in its desk kind, fills gPickedReserveCard instead of
    // gPickedLoanCard.
    frm_wzjs reserve(s, db(), frm_wzjs::Kind::Reservation);
    EXPECT_EQ(reserve.rowCount(), 1);  // S1: 学生 may reserve
    EXPECT_EQ(s.gPickedReserveCard, "S1");
    reserve.Combo1->setCurrentIndex(0);
    reserve.Text1->setText("T");
    // No reader who may reserve matches "T", so the search is refused with the reservation
    // wording.
    reserve.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("找不到读者记录或该读者无权使用[预约借书]功能！！"));

    // With wz=0 for every type the picker lists nobody and selects nobody at open, so Command2 has
    // no reader to confirm.
    db().execute("update para set wz=0");
    frm_wzjs empty(s, db(), frm_wzjs::Kind::LoanWithoutCard);
    EXPECT_EQ(empty.rowCount(), 0);
    s.gPickedLoanCard.clear();
    empty.Command2_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("您没有选择读者！"));
}

// Both pickers offer readers by card number: the first row (the one 选定 takes
// when nothing is clicked) is the same on every database, whatever order the rows
// were written or changed in.
TEST_P(ReservationFormsTest, ReaderPickersOfferReadersByCardNumber) {
    // Students get wz=1, so both kinds list the same four readers.
    db().execute("update para set wz=1 where dzlx=?", {QStringLiteral("学生")});
    // The cards are written out of order, so only a sort by card number can give S1 to S4.
    for (const char* card : {"S4", "S2", "S1", "S3"}) addReader(card);
    db().execute("update reader set bz='changed' where dzzh in ('S1', 'S2')");  // moves the rows on PostgreSQL
    for (const auto kind : {frm_wzjs::Kind::LoanWithoutCard, frm_wzjs::Kind::Reservation}) {
        frm_wzjs picker(s, db(), kind);
        ASSERT_EQ(picker.rowCount(), 4);
        EXPECT_EQ(picker.Text2[0]->text(), "S1");
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(picker.mf1->text(row + 1, 1), QStringLiteral("S%1").arg(row + 1));
        // A search for "S" keeps the same order and the same first row.
        picker.Text1->setText("S");
        picker.Command1_Click();
        EXPECT_EQ(picker.Text2[0]->text(), "S1");
        EXPECT_EQ(picker.mf1->text(4, 1), "S4");
    }
    // Each picker's first row was S1, so both session fields end at S1.
    EXPECT_EQ(s.gPickedLoanCard, "S1");
    EXPECT_EQ(s.gPickedReserveCard, "S1");
}

// The copy is on loan to R1. gReserveBarcode starts at a marker value, so the test can see when it
// is left alone.
TEST_P(ReservationFormsTest, BookPickerChoosesACopyByTheBarcodeLength) {
    addReader("R1");
    addCopy("0000001", QStringLiteral("借出"));
    addLoan("0000001", "R1", kToday, kToday.addDays(30));
    s.gReserveBarcode = "before";
    frm_yjts picker(s, db());
    picker.Option[1]->setChecked(true);
    // One digit fails the seven-digit check, and Command2 then leaves the marker unchanged.
    picker.Text1->setText("1");
    picker.search();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("输入错误：图书条码号为[7]位数字!"));
    picker.Command2->click();
    EXPECT_EQ(s.gReserveBarcode, "before");
    picker.Text1->setText("0000001");
    picker.search();
    EXPECT_EQ(picker.status->text(), QStringLiteral("借出"));  // a copy on loan can be chosen
    EXPECT_EQ(picker.jrd->text(1, 1), "R1");
    // Command1 writes the shown copy's barcode into gReserveBarcode.
    picker.Command1_Click();
    EXPECT_EQ(s.gReserveBarcode, "0000001");
}

// A title with several copies: the barcode searched for is the copy chosen,
// not the title's first copy.
TEST_P(ReservationFormsTest, BookPickerChoosesTheCopySearchedByBarcode) {
    addReader("R1");
    addCopy("0000001", QStringLiteral("借出"));
    addLoan("0000001", "R1", kToday, kToday.addDays(30));
    // A second copy of title K0000001, shelved as 馆藏 and never lent.
    db().execute("insert into scxx (kzh,tmh,jg,zt) values ('K0000001','0000002',1500,?)", {QStringLiteral("馆藏")});
    frm_yjts picker(s, db());
    picker.Option[1]->setChecked(true);
    picker.Text1->setText("0000002");
    picker.search();
    // Row 2 of srd, the second copy, is selected, and status and jrd follow that copy rather than
    // the title's first copy.
    EXPECT_EQ(picker.srd->currentRow(), 2);
    EXPECT_EQ(picker.status->text(), QStringLiteral("馆藏"));
    EXPECT_EQ(picker.jrd->text(1, 1), "");  // not on loan
    picker.Command1_Click();
    EXPECT_EQ(s.gReserveBarcode, "0000002");
}

// More titles than a first screen: it is shown at once, in control-number order,
// and the rest comes in from the event loop; a new search drops what was to come.
TEST_P(ReservationFormsTest, BookPickerShowsTheFirstScreenAndTheRestBehindIt) {
    // This adds 140 titles, 书90 to 书229, each with one copy; 书0000001 is added for the last
    // search.
    for (int n = 90; n < 230; ++n) addCopy(QString::number(n));  // titles K90 …, 书90 …
    addCopy("0000001");
    frm_yjts picker(s, db());
    picker.Text1->setText(QStringLiteral("书1"));
    // 书1 matches 书100 to 书199, which is 100 titles and more than a first page. Only kFirstPage
    // rows plus the header are present at once.
    picker.search();
    EXPECT_EQ(picker.mrd->rowCount(), 1 + db::PagedRows::kFirstPage);
    EXPECT_EQ(picker.mrd->text(1, 1), QStringLiteral("书100"));
    EXPECT_EQ(picker.srd->text(1, 1), "100");  // the first title's copy
    (void)folium::testing::waitUntil([&] { return picker.mrd->rowCount() == 1 + 100; });
    EXPECT_EQ(picker.mrd->rowCount(), 1 + 100);  // 书100 … 书199
    EXPECT_EQ(picker.mrd->text(51, 1), QStringLiteral("书150"));
    EXPECT_EQ(picker.mrd->text(100, 1), QStringLiteral("书199"));
    // Two searches run back to back. 书 matches 141 titles, so it still has rows to come when 书000
    // starts. Once the lists are at rest, only the last result shows: one title plus the header.
    picker.Text1->setText(QStringLiteral("书"));
    picker.search();
    picker.Text1->setText(QStringLiteral("书000"));
    picker.search();
    ASSERT_TRUE(db::testing::waitUntilListsAtRest(picker));
    EXPECT_EQ(picker.mrd->rowCount(), 2);
    EXPECT_EQ(picker.mrd->text(1, 1), QStringLiteral("书0000001"));
}

TEST_P(ReservationFormsTest, ListsCheckTheRangeAndPrintTheLastQuery) {
    addReader("R1");
    addCopy("B1");
    // One reservation by R1, made today and with sxrq tomorrow.
    db().execute("insert into tsyj (dzzh,tmh,tm,ssh,yyrq,sxrq) values ('R1','B1',?,'I247/3/1',?,?)",
                 {QStringLiteral("书B1"), kToday, kToday.addDays(1)});
    frm_yjqd lists(s, db());
    EXPECT_EQ(lists.dtpk1->date(), kToday);
    // Printing before any query does nothing, not even a dialog.
    lists.Command2_Click();  // nothing queried yet
    EXPECT_TRUE(dialogs.asked().isEmpty());
    // Moving dtpk1 to tomorrow makes the range invalid, and Command1 refuses it.
    lists.dtpk1->setDate(kToday.addDays(1));
    lists.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("日期范围设置错误!"));
    lists.dtpk1->setDate(kToday);
    lists.Command1_Click();  // equal dates: the whole day
    ASSERT_EQ(lists.rows().rowCount(), 1);
    // Column 4 holds the reader's name and column 6 holds sxrq as yyyy-MM-dd.
    EXPECT_EQ(lists.msgrd->text(1, 4), QStringLiteral("读者R1"));
    EXPECT_EQ(lists.msgrd->text(1, 6), kToday.addDays(1).toString("yyyy-MM-dd"));
    lists.Option2->setChecked(true);  // printed under the title chosen now
    lists.Command2_Click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);
    // Binds the reservation report to the queried rows, so its title label and its Function1 total
    // can be checked directly; the total is one row.
    auto drp = boundReservationList(lists.rows(), s.libraryName, QStringLiteral("图书预约回库清单"), "a", "b", kToday);
    EXPECT_EQ(drp->sections(1).controls("label1").caption(), s.libraryName + QStringLiteral("图书预约回库清单"));
    EXPECT_EQ(report::layOut(*drp).pages.back().texts("Function1"), QStringList{"1"});  // 合计数量：
    // With Option2 checked, a new query asks for the returned list, which has no rows. The grid
    // keeps the earlier result: the header and one row.
    lists.Command1_Click();  // the returned list: nothing returned
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("无符合条件的记录!"));
    EXPECT_EQ(lists.msgrd->rowCount(), 2);
}

// Each entry must be enabled and must open its modal window, reported as object name and title
// joined by "|".
TEST_P(ReservationFormsTest, TheMainWindowOpensTheNewWindows) {
    addOperator();
    MDI_main main(s, db());
    for (const auto& [entry, expected] : {std::pair{"vexa", "frm_vexa|图书流通"}, std::pair{"yyjs", "frm_tsyj|预约借书"},
                                          std::pair{"yyqd", "frm_yjqd|预约回库清单"}}) {
        EXPECT_TRUE(main.entry(entry)->isEnabled());
        const QString opened = ui::testing::modalOpenedBy([&] { main.runEntry(entry); }, ui::testing::nameAndTitle);
        EXPECT_EQ(opened, QString::fromUtf8(expected));
    }
}

// Every search box of the desk takes no more than the column its option or field
// searches can hold.
TEST_P(ReservationFormsTest, TheSearchBoxesTakeNoMoreThanTheirColumnsHold) {
    // The reader picker and the card window both name their controls Combo1 and Text1, so one loop
    // checks both.
    frm_wzjs readerPicker(s, db(), frm_wzjs::Kind::LoanWithoutCard);
    circ::FrmDzzgl cards(db(), 6);
    // 证号 姓名 读者单位: reader.dzzh, dzxm, dzdw.
    const int readerWidths[] = {50, 100, 100};
    for (QWidget* form : std::initializer_list<QWidget*>{&readerPicker, &cards}) {
        auto* field = form->findChild<QComboBox*>("Combo1");
        auto* box = form->findChild<QLineEdit*>("Text1");
        ASSERT_TRUE(field && box);
        // Stepping down to index 0 shows that the limit follows each change, not only the first
        // one.
        for (int i : {2, 1, 0}) {
            field->setCurrentIndex(i);
            EXPECT_EQ(folium::ui::characterLimit(box), readerWidths[i]) << form->metaObject()->className() << " " << i;
        }
    }
    frm_yjts bookPicker(s, db());
    circ::FrmTscl books(db());
    // 题名 条码号 分类号 著者 丛书名 (ISBN): sm.sm, scxx.tmh, sm.flh, zzmc, csm, isbn.
    const int bookWidths[] = {500, 50, 50, 500, 500, 50};
    for (QWidget* form : std::initializer_list<QWidget*>{&bookPicker, &books}) {
        auto* box = form->findChild<QLineEdit*>("Text1");
        ASSERT_TRUE(box);
        for (int i = 6; i >= 1; --i)
            if (auto* option = form->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i))) {
                option->setChecked(true);
                EXPECT_EQ(folium::ui::characterLimit(box), bookWidths[i - 1]) << form->metaObject()->className() << " " << i;
            }
        // The loop ends on Option1, the title search, so the box is left at 500.
        EXPECT_EQ(folium::ui::characterLimit(box), 500);
    }
}

// Instantiates every TEST_P above over the database backends the macro lists.
FOLIUM_DB_TEST_BACKENDS(ReservationFormsTest);

}  // namespace
}  // namespace folium::vexa::testing
