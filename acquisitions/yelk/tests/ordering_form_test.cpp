#include "acquisitions/yelk/frm_tsdg.h"
#include "acquisitions/yelk/mdi_main.h"
#include "acquisitions/yelk/order_grid.h"

#include "yelk_fixture.h"

#include "acquisitions/orders/catalogue_check.h"
#include "acquisitions/orders/order_checks.h"
#include "common/db/database.h"
#include "common/db/search/paged_rows.h"
#include "common/db/requests.h"
#include "common/forms/testing/column_texts.h"
#include "common/forms/testing/failing_read.h"
#include "common/forms/testing/working_window_place.h"
#include "common/launch/small_program_start.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"
#include "common/widgets/typed_search.h"
#include "common/testing/wait_until.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace folium::yelk {
namespace {

using namespace testing;

class OrderingFormTest : public YelkTest {
protected:
    static void leave(QWidget* w) {
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(w, &out);
    }
    // As typed: the box's text and its textEdited signal.
    static void type(QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->textEdited(text);
    }
    QString lastMessage() { return dialogs.messages().isEmpty() ? QString() : dialogs.messages().last(); }
    // Runs the window's events until the last catalogue check's hits have all come.
    static bool waitForHits(const frm_tsdg& form) {
        QElapsedTimer waited;
        waited.start();
        while (!form.hitsComplete() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return form.hitsComplete();
    }
    static void check(frm_tsdg& form) {
        form.Command1_Click();
        ASSERT_TRUE(waitForHits(form));
    }
    // Runs the window's events until every statement of its checks, those of a check
    // dropped too, has ended and what it brought has reached the window's thread:
    // nothing of any check can come after it.
    static bool waitForStatementsToEnd(const frm_tsdg& form) {
        const auto* list = form.findChild<db::PagedRows*>();
        if (!list) return false;
        QElapsedTimer waited;
        waited.start();
        while (list->statementsUnderWay() > 0 && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return list->statementsUnderWay() == 0;
    }
};

TEST_P(OrderingFormTest, OpensBelowTheMainWindowsMenuBarAndToolbar) {
    launch::SmallProgramSession session;
    session.operatorName = kOperator;
    MDI_main main(session, db());
    main.setEndProcess([] {});
    ui::testing::expectBelowMenuAndToolbar(
        main, [&] { return std::make_unique<frm_tsdg>(db(), kOperator, &main); }, QStringLiteral("frm_tsdg_over_main"));
}

TEST_P(OrderingFormTest, TheCatalogueCheckTakesNoMoreThanItsColumnHolds) {
    frm_tsdg form(db(), kOperator);
    const int widths[] = {500, 50, 500};  // 题名 ISBN编号 著者: sm.sm, isbn, zzmc
    for (int i : {2, 1, 0}) {
        form.cmb1->setCurrentIndex(i);
        EXPECT_EQ(folium::ui::characterLimit(form.Text2), widths[i]) << i;
    }
}

// The order grids' headings whole, and the book grid's line inviting a double
// click, as the shown window draws them.
TEST_P(OrderingFormTest, TheGridsShowTheirHeadingsAndTheNewLineHintWhole) {
    frm_tsdg form(db(), kOperator);
    ASSERT_EQ(form.msgrd1->text(0, 1), QString::fromUtf8(kNewLineHint));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(ui::testing::drawnText(*form.msgrd1, 0, 1), QString::fromUtf8(kNewLineHint));
    for (QTableView* grid : std::initializer_list<QTableView*>{form.msgrd, form.msgrd1, form.msgrd2})
        EXPECT_EQ(ui::testing::cutTexts(*grid), QStringList()) << grid->objectName().toStdString();
    photograph(form, QStringLiteral("frm_tsdg_new_line_hint"));
}

// The lists' data whole where the window has room, as the shown window draws it:
// the batch and the prices of the order list, the prices of the hits.
TEST_P(OrderingFormTest, TheListsShowTheirDataWhole) {
    const int head = addHead(QStringLiteral("2026-01"), QStringLiteral("DG-2026-0001"));
    addLine(head, QStringLiteral("中国哲学史"), 13950, 12);
    addTitle(QStringLiteral("1"), QStringLiteral("中国哲学史"), QStringLiteral("7-04-019581-2"), 10000, 3);
    frm_tsdg form(db(), kOperator);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    type(form.Text2, QStringLiteral("哲学"));
    check(form);
    ASSERT_EQ(form.msgrd->text(0, 0), QStringLiteral("2026-01"));
    ASSERT_EQ(form.msgrd2->text(1, 6), QStringLiteral("100"));
    for (QTableView* grid : std::initializer_list<QTableView*>{form.msgrd, form.msgrd1, form.msgrd2}) {
        (void)folium::testing::waitUntil([&] { return ui::testing::cutTexts(*grid).isEmpty(); });
        EXPECT_EQ(ui::testing::cutTexts(*grid), QStringList()) << grid->objectName().toStdString();
    }
    photograph(form, QStringLiteral("frm_tsdg_lists_whole"));
}

// The order list's row numbers of two digits whole: twelve orders, the last of 44 lines
// scrolled to its end.
TEST_P(OrderingFormTest, TheOrderListsRowNumbersAreShownWhole) {
    int head = 0;
    for (int i = 1; i <= 12; ++i) head = addHead(QStringLiteral("2026-%1").arg(i), QStringLiteral("DG-%1").arg(i));
    for (int i = 1; i <= 44; ++i) addLine(head, QStringLiteral("书名%1").arg(i), 1000, 1);
    frm_tsdg form(db(), kOperator);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (int r = 0; r < form.msgrd->rowCount(); ++r)
        if (form.msgrd->text(r, 8) == QString::number(head)) form.msgrd_Click(r);
    ASSERT_EQ(form.msgrd1->rowCount(), 44);
    const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    for (OrderGrid* grid : {form.msgrd, form.msgrd1}) {
        grid->scrollToBottom();
        const QString last = QString::number(grid->rowCount());
        QStringList drawn;
        (void)folium::testing::waitUntil([&] { return (drawn = ui::testing::drawnTexts(*grid->verticalHeader())).contains(last); });
        EXPECT_TRUE(drawn.contains(last)) << grid->objectName().toStdString() << " " << drawn.join(u' ').toStdString();
        for (const QString& text : drawn) EXPECT_TRUE(number.match(text).hasMatch()) << text.toStdString();
        // Painted in a header as wide as its numbers ask (a narrower one clips them).
        const QHeaderView& numbers = *grid->verticalHeader();
        EXPECT_GE(numbers.width(), numbers.sizeHint().width()) << grid->objectName().toStdString();
        EXPECT_GT(numbers.width(), QFontMetrics(numbers.font()).horizontalAdvance(last)) << grid->objectName().toStdString();
    }
    photograph(form, QStringLiteral("frm_tsdg_row_numbers"));
}

TEST_P(OrderingFormTest, ANewOrderIsCheckedSavedAndReadyForItsFirstLine) {
    frm_tsdg form(db(), kOperator);
    EXPECT_FALSE(form.msgrd1->isEnabled());
    EXPECT_EQ(form.msgrd1->text(0, 1), QString::fromUtf8(kNewLineHint));

    form.cmdAdd_Click();
    EXPECT_EQ(form.cmdDel->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(form.Label3->text(), kOperator);
    // The head's checks, in the form's order.
    const std::pair<QLineEdit*, const char*> steps[] = {{form.Text3[0], acq::kBatchBlank},
                                                        {form.Text3[1], acq::kOrderNumberBlank},
                                                        {form.Combo2[0]->lineEdit(), acq::kSupplierBlank}};
    for (const auto& [box, message] : steps) {
        form.cmdDel_Click();
        EXPECT_EQ(lastMessage(), QString::fromUtf8(message));
        type(box, QStringLiteral("X1"));
    }
    EXPECT_TRUE(acq::readHeads(db()).isEmpty());
    form.cmdDel_Click();

    const QList<acq::OrderHead> heads = acq::readHeads(db());
    ASSERT_EQ(heads.size(), 1);
    EXPECT_EQ(heads[0].dgrq, kToday);
    EXPECT_EQ(heads[0].dhrq, kToday);
    EXPECT_EQ(heads[0].cgy, kOperator);
    EXPECT_EQ(form.currentHead(), 0);
    EXPECT_FALSE(form.fraHead->isEnabled());
    EXPECT_TRUE(form.fraLine->isEnabled());
    EXPECT_EQ(form.cmdDel->text(), QStringLiteral("保存(&S)"));

    // The first line: price and quantity checks, then the amount as typed through.
    type(form.Text1[0], QStringLiteral("中国哲学史"));
    type(form.Text1[8], QStringLiteral("0.4"));
    form.cmdDel_Click();
    EXPECT_EQ(lastMessage(), QString::fromUtf8(acq::kPriceWrong));
    type(form.Text1[8], QStringLiteral("12.5"));
    form.Text1[9]->clear();
    leave(form.Text1[9]);
    EXPECT_EQ(form.Text1[9]->text(), QStringLiteral("0"));
    form.cmdDel_Click();
    EXPECT_EQ(lastMessage(), QString::fromUtf8(acq::kQuantityWrong));
    type(form.Text1[9], QStringLiteral("3"));
    EXPECT_EQ(form.Text1[10]->text(), QStringLiteral("37.5"));
    form.cmdDel_Click();

    const QList<acq::OrderLine> lines = linesOf(heads[0].id);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].jg, Money::fromCents(1250));
    EXPECT_EQ(lines[0].sl, 3);
    EXPECT_EQ(lines[0].je, Money::fromCents(3750));
    EXPECT_EQ(lines[0].yssl, 0);
    // The next line is started.
    EXPECT_TRUE(form.Text1[0]->text().isEmpty());
    EXPECT_FALSE(form.msgrd1->isEnabled());

    // A price of 0.6 is accepted and stored as typed; the amount follows it.
    type(form.Text1[0], QStringLiteral("第二本"));
    type(form.Text1[8], QStringLiteral("0.6"));
    EXPECT_EQ(form.Text1[10]->text(), QStringLiteral("0.6"));
    form.cmdDel_Click();
    EXPECT_EQ(linesOf(heads[0].id).at(1).jg, Money::fromCents(60));

    form.cmdmdf_Click();  // 取消
    EXPECT_EQ(form.cmdDel->text(), QStringLiteral("删除(&D)"));
    photograph(form, QStringLiteral("frm_tsdg"));
    EXPECT_FALSE(form.fraLine->isEnabled());
    EXPECT_EQ(form.lines().size(), 2);
}

TEST_P(OrderingFormTest, AChangeKeepsHeadAndLineAsTypedAndANewOrderIsANewHead) {
    const int headId = addHead(QStringLiteral("B1"), QStringLiteral("D1"));
    addLine(headId, QStringLiteral("旧题名"), 1000, 2);
    frm_tsdg form(db(), kOperator);
    form.msgrd_DblClick(0);
    EXPECT_TRUE(form.fraHead->isEnabled());
    EXPECT_TRUE(form.fraLine->isEnabled());
    type(form.Combo2[0]->lineEdit(), QStringLiteral("新供应商"));
    type(form.Text1[0], QStringLiteral("新题名"));
    type(form.Text1[9], QStringLiteral("4"));
    form.Text1[10]->setText(QStringLiteral("35"));  // an amount typed afterwards stays
    form.cmdDel_Click();
    EXPECT_EQ(acq::readHeads(db()).at(0).gys, QStringLiteral("新供应商"));
    const acq::OrderLine changed = linesOf(headId).at(0);
    EXPECT_EQ(changed.sm, QStringLiteral("新题名"));
    EXPECT_EQ(changed.sl, 4);
    EXPECT_EQ(changed.je, Money::fromCents(3500));
    EXPECT_EQ(linesOf(headId).size(), 1);

    form.cmdmdf_Click();  // 取消
    form.cmdAdd_Click();
    type(form.Text3[0], QStringLiteral("B1"));
    type(form.Text3[1], QStringLiteral("D2"));
    type(form.Combo2[0]->lineEdit(), QStringLiteral("S"));
    form.cmdDel_Click();
    const QList<acq::OrderHead> heads = acq::readHeads(db());
    ASSERT_EQ(heads.size(), 2);
    EXPECT_EQ(heads[0].ddbh, QStringLiteral("D1"));
    EXPECT_EQ(form.currentHead(), 1);  // the new head, found by its id
}

TEST_P(OrderingFormTest, DeletingLinesThenTheEmptyHead) {
    const int keep = addHead(QStringLiteral("B"), QStringLiteral("D"));
    const int headId = addHead(QStringLiteral("B"), QStringLiteral("D"));  // the same pair, told apart by id
    addLine(keep, QStringLiteral("留下"), 100, 1);
    addLine(headId, QStringLiteral("一"), 100, 1);
    addLine(headId, QStringLiteral("二"), 100, 1);
    frm_tsdg form(db(), kOperator);
    form.msgrd_Click(1);
    form.msgrd1_Click(1);
    form.cmdDel_Click();  // the last line: no question, the one above is selected
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(form.currentLine(), 0);
    form.cmdDel_Click();
    EXPECT_EQ(form.msgrd1->text(0, 1), QString::fromUtf8(kNewLineHint));
    EXPECT_TRUE(form.Text1[0]->text().isEmpty());

    dialogs.answer(ui::Button::No);
    form.cmdDel_Click();
    EXPECT_EQ(lastMessage(), QStringLiteral("你确认要删除批号[B]订单号[D]的订单吗？"));
    EXPECT_EQ(acq::readHeads(db()).size(), 2);
    dialogs.answer(ui::Button::Yes);
    form.cmdDel_Click();
    const QList<acq::OrderHead> heads = acq::readHeads(db());
    ASSERT_EQ(heads.size(), 1);
    EXPECT_EQ(heads[0].id, keep);
    EXPECT_EQ(linesOf(keep).size(), 1);
}

TEST_P(OrderingFormTest, DeleteOnAnEmptyTableAsksAndDeletesNothing) {
    frm_tsdg form(db(), kOperator);
    dialogs.answer(ui::Button::Yes);
    form.cmdDel_Click();
    EXPECT_EQ(lastMessage(), QStringLiteral("你确认要删除批号[]订单号[]的订单吗？"));
    EXPECT_TRUE(acq::readHeads(db()).isEmpty());
}

// A check that finds many titles lists every hit once, in control-number order,
// from grid row 1 on; a click takes its hit over; the next check shows its own
// hits and none of the last.
TEST_P(OrderingFormTest, ALongCatalogueCheckListsEveryHitInOrder) {
    for (int n = 100; n < 220; ++n)
        addTitle(QString::number(n), QStringLiteral("史记%1").arg(n), QStringLiteral("7-101-%1").arg(n), 1000 + n, n == 219 ? 2 : 1);
    addTitle(QStringLiteral("999"), QStringLiteral("中国哲学史"), QStringLiteral("7-5004-4086-9"), 2000, 3);
    frm_tsdg form(db(), kOperator);
    type(form.Text2, QStringLiteral("史记"));
    check(form);
    ASSERT_EQ(form.msgrd2->rowCount(), 121);
    for (int r = 1; r <= 120; ++r) ASSERT_EQ(form.msgrd2->text(r, 1), QStringLiteral("史记%1").arg(99 + r)) << r;
    EXPECT_EQ(form.msgrd2->text(120, 6), QStringLiteral("12.19"));
    EXPECT_EQ(form.msgrd2->text(120, 7), QStringLiteral("2"));
    EXPECT_EQ(form.Text1[0]->text(), QStringLiteral("史记100"));  // the first hit at once
    emit form.msgrd2->clicked(form.msgrd2->model()->index(120, 1));
    EXPECT_EQ(form.Text1[0]->text(), QStringLiteral("史记219"));
    EXPECT_EQ(form.Text1[8]->text(), QStringLiteral("12.19"));
    EXPECT_EQ(form.Text1[9]->text(), QStringLiteral("2"));
    EXPECT_EQ(form.msgrd2->currentRow(), 120);
    type(form.Text2, QStringLiteral("哲学"));
    check(form);
    EXPECT_EQ(form.msgrd2->rowCount(), 2);
    EXPECT_EQ(form.msgrd2->text(1, 1), QStringLiteral("中国哲学史"));
    EXPECT_EQ(form.msgrd2->text(1, 6), QStringLiteral("20"));
}

// A check that cannot read the catalogue is not a catalogue without the title: no
// "not found" and no empty hit list that would have the book ordered again.
TEST_P(OrderingFormTest, ACheckThatCannotReadTheCatalogueIsNoCheckWithoutHits) {
    addTitle(QStringLiteral("1"), QStringLiteral("史记"), QStringLiteral("7-101-0001"), 1000, 1);
    frm_tsdg form(db(), kOperator);
    type(form.Text2, QStringLiteral("史记"));
    {
        ui::testing::TableAway away(db(), "sm");
        check(form);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(lastMessage().contains("sm")) << lastMessage().toStdString();
        EXPECT_TRUE(ui::markedNotRead(*form.msgrd2));
        EXPECT_NE(form.msgrd2->text(1, 1), QString::fromUtf8(acq::kNoTitlesFound));
        EXPECT_FALSE(form.fraHits->isEnabled());
    }
    check(form);
    EXPECT_FALSE(ui::markedNotRead(*form.msgrd2));
    EXPECT_EQ(form.msgrd2->text(1, 1), QStringLiteral("史记"));
    EXPECT_EQ(dialogs.messages().size(), 1);
}

// Order heads or lines that cannot be read after a save leave no list of them standing.
TEST_P(OrderingFormTest, OrdersThatCannotBeReadAgainLeaveNoListStanding) {
    const int head = addHead(QStringLiteral("2026-1"), QStringLiteral("D1"));
    addLine(head, QStringLiteral("史记"), 1000, 2);
    frm_tsdg form(db(), kOperator);
    ASSERT_EQ(form.msgrd1->text(0, 1), QStringLiteral("史记"));
    {
        ui::testing::TableAway away(db(), "yelk");
        emit form.msgrd->rowClicked(0);  // the head's lines read again
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(ui::markedNotRead(*form.msgrd1));
        EXPECT_NE(form.msgrd1->text(0, 1), QStringLiteral("史记"));
        EXPECT_NE(form.msgrd1->text(0, 1), QString::fromUtf8(kNewLineHint));  // not an order without lines
    }
    emit form.msgrd->rowClicked(0);
    EXPECT_FALSE(ui::markedNotRead(*form.msgrd1));
    EXPECT_EQ(form.msgrd1->text(0, 1), QStringLiteral("史记"));
}

// The hit list's headings stay above its hits however far they are scrolled, as
// the order grids' do, and the hits in sight are drawn whole.
TEST_P(OrderingFormTest, AScrolledHitListKeepsItsHeadings) {
    for (int n = 100; n < 220; ++n)
        addTitle(QString::number(n), QStringLiteral("史记%1").arg(n), QStringLiteral("7-101-%1").arg(n), 1000 + n, 1);
    frm_tsdg form(db(), kOperator);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    type(form.Text2, QStringLiteral("史记"));
    check(form);
    form.msgrd2->scrollToBottom();
    (void)folium::testing::waitUntil([&] { return form.msgrd2->rowViewportPosition(1) < 0; });
    ASSERT_LT(form.msgrd2->rowViewportPosition(1), 0);  // the first hit scrolled away, the last in sight
    ASSERT_GE(form.msgrd2->rowViewportPosition(120), 0);
    QStringList drawn = ui::testing::drawnTexts(*form.msgrd2);
    drawn.replaceInStrings(QRegularExpression(QStringLiteral("\\s")), QString());
    for (int c = 1; c <= 7; ++c)
        EXPECT_TRUE(drawn.contains(form.msgrd2->heading(c).remove(u' '))) << form.msgrd2->heading(c).toStdString();
    EXPECT_TRUE(drawn.contains(QStringLiteral("史记219")));
    EXPECT_FALSE(drawn.contains(QStringLiteral("史记100")));
    EXPECT_EQ(ui::testing::cutTexts(*form.msgrd2), QStringList());
    photograph(form, QStringLiteral("frm_tsdg_hits_scrolled"));
}

// A check that finds thousands of titles is read off the window's thread: the
// window runs no statement for it and shows what it shows before a check until
// the hits come, then every hit once, grouped and in the statement's order.
TEST_P(OrderingFormTest, ALongCheckComesBehindTheWindowWithEveryHitInTheStatementsOrder) {
    {
        db::Transaction tx(db());
        for (int n = 1000; n < 4000; ++n)
            addTitle(QString::number(n), QStringLiteral("资治通鉴%1").arg(n % 2900), QStringLiteral("7-101-%1").arg(n % 2900),
                     100 * (n % 2900), 1 + n % 2);
        tx.commit();
    }
    const db::ResultTable expected = acq::catalogueHits(db(), acq::SearchBy::Title, QStringLiteral("通鉴"));
    ASSERT_EQ(expected.rowCount(), 2900);  // 100 titles alike in all but their control number: one hit each

    frm_tsdg form(db(), kOperator);
    type(form.Text2, QStringLiteral("通鉴"));
    const qint64 statementsHere = db::requestsSent();
    form.Command1_Click();
    EXPECT_FALSE(form.hitsComplete());
    EXPECT_FALSE(form.fraHits->isEnabled());
    EXPECT_EQ(form.msgrd2->rowCount(), 2);  // as before a check
    EXPECT_EQ(form.msgrd2->text(1, 1), QString());
    form.Text1[1]->setText(QStringLiteral("typed meanwhile"));  // the window answers
    ASSERT_TRUE(waitForHits(form));
    EXPECT_EQ(db::requestsSent(), statementsHere);  // none on the window's thread

    EXPECT_EQ(form.hits().rows, expected.rows);
    ASSERT_EQ(form.msgrd2->rowCount(), expected.rowCount() + 1);
    for (int r = 0; r < expected.rowCount(); ++r) {
        ASSERT_EQ(form.msgrd2->text(r + 1, 1), expected.value(r, 0).toString()) << r;
        ASSERT_EQ(form.msgrd2->text(r + 1, 7), expected.value(r, 6).toString()) << r;
    }
    EXPECT_EQ(form.msgrd2->text(1, 1), QStringLiteral("资治通鉴1000"));  // control numbers 1000 and 3900
    EXPECT_EQ(form.msgrd2->text(1, 7), QStringLiteral("2"));
    EXPECT_TRUE(form.fraHits->isEnabled());
    EXPECT_EQ(form.Text1[0]->text(), expected.value(0, 0).toString());  // the first hit, once it came
}

// A check's first screen is read beside the whole check and shown if it comes first:
// then it holds the statement's first rows, shown before the rest is counted. Should
// the whole check come first, its own first page is shown. Either way the whole list
// follows what was shown, unchanged.
TEST_P(OrderingFormTest, AChecksFirstScreenComesAheadOfTheWholeCheckWithItsFirstRows) {
    {
        db::Transaction tx(db());
        for (int n = 1000; n < 4000; ++n)
            addTitle(QString::number(n), QStringLiteral("资治通鉴%1").arg(n % 2900), QStringLiteral("7-101-%1").arg(n % 2900),
                     100 * (n % 2900), 0);
        // Many copies to a title: the whole check counts them all, its first screen only its own.
        for (int copy = 1; copy <= 30; ++copy)
            db().execute(QStringLiteral("insert into scxx (kzh,tmh) select kzh, kzh || ? from sm"),
                         {QStringLiteral("-%1").arg(copy)});
        tx.commit();
    }
    const db::ResultTable expected = acq::catalogueHits(db(), acq::SearchBy::Title, QStringLiteral("通鉴"));
    ASSERT_EQ(expected.rowCount(), 2900);

    frm_tsdg form(db(), kOperator);
    auto* list = form.findChild<db::PagedRows*>();
    ASSERT_NE(list, nullptr);
    db::ResultTable firstShown;
    int countThen = -2, gridRowsThen = 0;
    QObject::connect(list, &db::PagedRows::rowsAdded, &form, [&](int from, int) {
        if (from != 0) return;
        firstShown = form.hits();
        countThen = list->count();
        gridRowsThen = form.msgrd2->rowCount();
    });
    type(form.Text2, QStringLiteral("通鉴"));
    check(form);
    if (countThen < 0) {  // the first screen came before the whole check
        EXPECT_EQ(firstShown.rows, expected.rows.mid(0, db::PagedRows::kFirstPage));
        EXPECT_EQ(gridRowsThen, db::PagedRows::kFirstPage + 1);
    } else {
        EXPECT_EQ(countThen, expected.rowCount());
        EXPECT_EQ(firstShown.rows, expected.rows.mid(0, db::PagedRows::kLaterPage));
        EXPECT_EQ(gridRowsThen, db::PagedRows::kLaterPage + 1);
    }
    EXPECT_EQ(form.hits().rows, expected.rows);
    EXPECT_EQ(list->count(), expected.rowCount());
    ASSERT_EQ(form.msgrd2->rowCount(), expected.rowCount() + 1);
    for (const int r : {1, 50, 51, 2900}) {
        EXPECT_EQ(form.msgrd2->text(r, 1), expected.value(r - 1, 0).toString()) << r;
        EXPECT_EQ(form.msgrd2->text(r, 7), expected.value(r - 1, 6).toString()) << r;
    }
    EXPECT_EQ(form.msgrd2->text(1, 7), QStringLiteral("60"));  // control numbers 1000 and 3900
    EXPECT_TRUE(form.msgrd2->isColumnHidden(8));              // the hit's key
}

// A new check before the last one's hits came shows its own hits only; a window
// closed meanwhile is given none.
TEST_P(OrderingFormTest, ANewCheckOrClosingDropsTheHitsStillToCome) {
    {
        db::Transaction tx(db());
        for (int n = 1000; n < 4000; ++n)
            addTitle(QString::number(n), QStringLiteral("资治通鉴%1").arg(n), QStringLiteral("7-101-%1").arg(n), 100, 1);
        addTitle(QStringLiteral("999"), QStringLiteral("中国哲学史"), QStringLiteral("7-5004-4086-9"), 2000, 3);
        tx.commit();
    }
    frm_tsdg form(db(), kOperator);
    type(form.Text2, QStringLiteral("通鉴"));
    form.Command1_Click();
    type(form.Text2, QStringLiteral("哲学"));
    check(form);
    ASSERT_TRUE(waitForStatementsToEnd(form));  // nothing of the first comes later
    ASSERT_EQ(form.msgrd2->rowCount(), 2);
    EXPECT_EQ(form.msgrd2->text(1, 1), QStringLiteral("中国哲学史"));
    EXPECT_EQ(form.hits().rowCount(), 1);

    // A check with no hit says so, after a long one that was dropped.
    type(form.Text2, QStringLiteral("通鉴"));
    form.Command1_Click();
    type(form.Text2, QStringLiteral("没有的书"));
    check(form);
    ASSERT_TRUE(waitForStatementsToEnd(form));
    EXPECT_EQ(form.msgrd2->text(1, 1), QString::fromUtf8(acq::kNoTitlesFound));
    // A blank text says so at once, and drops a check still coming.
    type(form.Text2, QStringLiteral("通鉴"));
    form.Command1_Click();
    type(form.Text2, QStringLiteral("   "));
    form.Command1_Click();
    EXPECT_TRUE(form.hitsComplete());
    EXPECT_EQ(form.msgrd2->text(1, 1), QString::fromUtf8(acq::kNoTitlesFound));
    ASSERT_TRUE(waitForStatementsToEnd(form));
    EXPECT_EQ(form.msgrd2->rowCount(), 2);
    EXPECT_EQ(form.msgrd2->text(1, 1), QString::fromUtf8(acq::kNoTitlesFound));

    type(form.Text2, QStringLiteral("通鉴"));
    form.Command1_Click();
    form.close();
    EXPECT_TRUE(form.hitsComplete());
    ASSERT_TRUE(waitForStatementsToEnd(form));
    EXPECT_EQ(form.hits().rowCount(), 0);
    EXPECT_EQ(form.msgrd2->rowCount(), 2);
    EXPECT_EQ(form.msgrd2->text(1, 1), QString());
}

TEST_P(OrderingFormTest, CatalogueCheckTakesTheFirstHitAndTheIsbnBringsThePublisher) {
    addTitle(QStringLiteral("001"), QStringLiteral("中国哲学史"), QStringLiteral("7-5004-4086-9"), 2000, 3);
    addTitle(QStringLiteral("002"), QStringLiteral("西方哲学史"), QStringLiteral("7-5004-2222-2"), 1800, 0);
    db().execute(QStringLiteral("insert into chuban (cb_sbookno,cb_publish) values (?,?)"),
                 {QStringLiteral("7-5004-"), QStringLiteral("中国社会科学出版社")});
    const int headId = addHead(QStringLiteral("B"), QStringLiteral("D"));
    frm_tsdg form(db(), kOperator);
    EXPECT_EQ(headId, form.heads().at(0).id);
    form.msgrd1_DblClick();  // a first line for the head
    ASSERT_TRUE(form.fraLine->isEnabled());

    form.cmb1->setCurrentIndex(1);  // ISBN编号
    type(form.Text2, QStringLiteral("7-5004"));
    QTest::keyClick(form.Text2, Qt::Key_Return);
    ASSERT_TRUE(waitForHits(form));
    EXPECT_TRUE(form.fraHits->isEnabled());
    EXPECT_EQ(form.msgrd2->rowCount(), 2);  // the heading row and the one hit
    EXPECT_EQ(form.msgrd2->text(1, 3), QStringLiteral("7-5004-4086-9"));
    EXPECT_EQ(form.Text1[0]->text(), QStringLiteral("中国哲学史"));
    EXPECT_EQ(form.Text1[8]->text(), QStringLiteral("20"));
    EXPECT_EQ(form.Text1[9]->text(), QStringLiteral("3"));
    EXPECT_EQ(form.Text1[10]->text(), QStringLiteral("60"));
    EXPECT_TRUE(form.Text1[3]->text().isEmpty());
    leave(form.Text1[2]);
    EXPECT_EQ(form.Text1[3]->text(), QStringLiteral("中国社会科学出版社"));

    form.cmb1->setCurrentIndex(0);
    type(form.Text2, QStringLiteral("西方"));  // held without any copy
    check(form);
    EXPECT_FALSE(form.fraHits->isEnabled());
    EXPECT_EQ(form.msgrd2->rowCount(), 2);
    EXPECT_EQ(form.msgrd2->text(1, 1), QString::fromUtf8(acq::kNoTitlesFound));
    EXPECT_EQ(form.msgrd2->text(0, 1), QStringLiteral("题    名"));
    EXPECT_TRUE(form.Text1[0]->text().isEmpty());

    // Blanks in the ISBN box leave the publisher as it is.
    form.Text1[3]->setText(QStringLiteral("自填"));
    form.Text1[2]->setText(QStringLiteral("  "));
    leave(form.Text1[2]);
    EXPECT_EQ(form.Text1[3]->text(), QStringLiteral("自填"));
}

TEST_P(OrderingFormTest, SupplierListsComeFromEarlierOrders) {
    addHead(QStringLiteral("B"), QStringLiteral("D1"));
    acq::insertHead(db(), {QStringLiteral("B"), QStringLiteral("D2"), QStringLiteral("S2"), QStringLiteral("C2"),
                           QStringLiteral("P2"), kToday, kToday, kOperator, 0, std::nullopt});
    frm_tsdg form(db(), kOperator);
    form.cmdAdd_Click();
    form.fill_gys();
    ASSERT_EQ(form.Combo2[0]->count(), 2);
    form.Combo2[0]->setCurrentIndex(1);
    emit form.Combo2[0]->activated(1);
    EXPECT_EQ(form.Combo2[1]->currentText(), QStringLiteral("C2"));
    EXPECT_EQ(form.Combo2[2]->currentText(), QStringLiteral("P2"));
}

FOLIUM_DB_TEST_BACKENDS(OrderingFormTest);

}  // namespace
}  // namespace folium::yelk
