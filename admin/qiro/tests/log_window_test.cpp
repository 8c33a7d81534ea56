// The operation log window: its search, and the purge of what the search listed.

#include "qiro_fixture.h"

#include "admin/logquery/log_query.h"
#include "admin/qiro/frm_xtrz.h"

#include "common/forms/testing/failing_read.h"
#include "common/widgets/list_reading.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// Each test starts with two operators whose names are padded with blanks. Each has an enter and an
// exit row on days 1–3, and the first also has one 操作 row on day 2, so log holds 2×3×2+1 = 13
// rows.
class LogWindowTest : public QiroTest {
protected:
    void SetUp() override {
        QiroTest::SetUp();
        db().execute("delete from [user]");
        db().execute("delete from log");
        int id = 1;
        for (const QString& name : {QStringLiteral("张三"), QStringLiteral("张三丰")})
            db().execute("insert into [user] (yhxm, dlm, id) values (?, ?, ?)", {" " + name + " ", QString::number(id), id++});
        for (const QString& name : {QStringLiteral("张三"), QStringLiteral("张三丰")})
            for (int day = 1; day <= 3; ++day) {
                add(name, QDate(2026, 3, day), "09:00:00", QStringLiteral("进入"));
                add(name, QDate(2026, 3, day), "17:30:00", QStringLiteral("退出"));
            }
        add(QStringLiteral("张三"), QDate(2026, 3, 2), "12:00:00", QStringLiteral("操作"));
    }
    void add(const QString& czy, const QDate& rq, const char* sj, const QString& cz) {
        db().execute("insert into log (czy, rq, sj, cz, xt, bz) values (?, ?, ?, ?, ?, '')",
                     {czy, rq, sj, cz, QStringLiteral("系统管理")});
    }
    // Joins grid columns 1–4 with spaces and treats a missing cell as empty; column 0 and the
    // system column are left out.
    static QStringList gridRows(frm_xtrz& w) {
        QStringList out;
        for (int r = 0; r < w.msgrd->rowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 4; ++c) cells << (w.msgrd->item(r, c) ? w.msgrd->item(r, c)->text() : QString());
            out << cells.join(' ');
        }
        return out;
    }
    // czy is matched exactly, so counting 张三 does not include 张三丰.
    int rowsOf(const QString& name) { return count("select count(*) from log where czy=?", {name}); }
};

TEST_P(LogWindowTest, OpensOnTheFirstDayAndToday) {
    frm_xtrz w(db());
    w.Form_Load();
    EXPECT_EQ(w.dtpk1->date(), QDate(2003, 10, 1));
    EXPECT_EQ(w.dtpk2->date(), kToday);
    // The operator list has an empty first entry for every operator, followed by the two names
    // with their blanks trimmed.
    EXPECT_EQ(w.Combo1->count(), 3);
    EXPECT_EQ(w.Combo1->itemText(2), QStringLiteral("张三丰"));
    EXPECT_EQ(w.Combo1->currentText(), QString());
    EXPECT_FALSE(w.Command3->isEnabled());
    EXPECT_EQ(w.msgrd->horizontalHeaderItem(5)->text(), QStringLiteral("  系　 　 　统"));
    photograph(w, QStringLiteral("frm_xtrz_empty"));

    // An end before the start is refused; equal days are one day.
    w.dtpk1->setDate(QDate(2026, 3, 2));
    w.dtpk2->setDate(QDate(2026, 3, 1));
    w.Command1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"日期范围设置错误：结束日期应大于开始日期！"});
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::None);
    w.dtpk2->setDate(QDate(2026, 3, 2));
    w.Command1->click();
    // A one-day search on day 2 finds the first operator's enter, 操作 and exit rows and the
    // second's enter and exit rows: 5 in all.
    EXPECT_EQ(w.msgrd->rowCount(), 5);
    EXPECT_TRUE(w.Command3->isEnabled());
}

TEST_P(LogWindowTest, ThePurgeRemovesExactlyTheListedRows) {
    frm_xtrz w(db());
    w.Form_Load();
    w.dtpk1->setDate(QDate(2026, 3, 1));
    w.dtpk2->setDate(QDate(2026, 3, 2));
    w.Combo1->setCurrentIndex(1);  // 张三, beside 张三丰
    w.Command1->click();
    // Days run in ascending order, but within a day the times are listed latest first.
    EXPECT_EQ(gridRows(w), (QStringList{QStringLiteral("张三 2026-03-01 17:30:00 退出"),
                                        QStringLiteral("张三 2026-03-01 09:00:00 进入"),
                                        QStringLiteral("张三 2026-03-02 17:30:00 退出"),
                                        QStringLiteral("张三 2026-03-02 12:00:00 操作"),
                                        QStringLiteral("张三 2026-03-02 09:00:00 进入")}));
    photograph(w, QStringLiteral("frm_xtrz"));

    // Changed choices after the search: nothing is asked or deleted before a new search.
    struct Change {
        int operatorIndex;
        QDate to;
    };
    // The three changes are every operator, the other operator, and a later end date. Each one
    // differs from the conditions last searched, so the purge refuses without asking.
    for (const Change& c : {Change{0, QDate(2026, 3, 2)}, Change{2, QDate(2026, 3, 2)}, Change{1, QDate(2026, 3, 3)}}) {
        w.Combo1->setCurrentIndex(c.operatorIndex);
        w.dtpk2->setDate(c.to);
        // Clearing first means each pass checks only the message its own click produced.
        dialogs.clear();
        w.Command3->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("查询条件已改变，请先查找！")}) << c.operatorIndex;
        EXPECT_EQ(count("select count(*) from log"), 13);
    }
    w.Combo1->setCurrentIndex(1);
    w.dtpk2->setDate(QDate(2026, 3, 2));
    dialogs.answer(ui::Button::No);
    w.Command3->click();
    // With the searched conditions restored the question is asked, and answering No deletes
    // nothing.
    EXPECT_EQ(count("select count(*) from log"), 13);
    dialogs.answer(ui::Button::Yes);
    w.Command3->click();
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("您确认要删除该操作员[张三]在[2026-03-01]到[2026-03-02]之间的所有系统日志吗？"));
    EXPECT_EQ(dialogs.asked().last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Question);
    EXPECT_EQ(rowsOf(QStringLiteral("张三")), 3);   // the "操作" row and day 3
    EXPECT_EQ(rowsOf(QStringLiteral("张三丰")), 6);  // untouched
    EXPECT_FALSE(w.Command3->isEnabled());
    EXPECT_EQ(w.msgrd->rowCount(), 1);

    // A search that finds nothing says so and leaves nothing to purge.
    w.dtpk1->setDate(QDate(2025, 1, 1));
    w.dtpk2->setDate(QDate(2025, 1, 2));
    w.Command1->click();
    // A search with no result shows this message and keeps the purge disabled.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有符合条件的记录！"));
    EXPECT_FALSE(w.Command3->isEnabled());

    // Every operator: the question says so.
    w.Combo1->setCurrentIndex(0);
    w.dtpk1->setDate(QDate(2026, 3, 3));
    w.dtpk2->setDate(QDate(2026, 3, 3));
    w.Command1->click();
    dialogs.answer(ui::Button::Yes);
    w.Command3->click();
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("您确认要删除所有操作员在[2026-03-03]到[2026-03-03]之间的所有系统日志吗？"));
    EXPECT_EQ(count("select count(*) from log"), 5);
}

TEST_P(LogWindowTest, ASearchThatCannotReadTheLogShowsNoListAndLeavesNothingToPurge) {
    frm_xtrz w(db());
    w.Form_Load();
    w.dtpk1->setDate(QDate(2026, 3, 1));
    w.dtpk2->setDate(QDate(2026, 3, 3));
    w.Command1->click();
    ASSERT_EQ(w.msgrd->rowCount(), 13);
    const auto mark = [&w] { return w.msgrd->viewport()->findChild<QLabel*>(QStringLiteral("notReadMark")); };
    {
        // While away is alive, the log table cannot be read; leaving the block restores it, as the
        // 13 rows found afterwards show.
        ui::testing::TableAway away(db(), QStringLiteral("log"));
        // This captures the error listLog reports under the same conditions, so the window's
        // message can be checked against its first line.
        const QString failure =
            ui::testing::failureOf([&] { admin::listLog(db(), {w.dtpk1->date(), w.dtpk2->date(), QString()}); });
        ASSERT_FALSE(failure.isEmpty());
        w.Command1->click();
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(ui::testing::firstLine(dialogs.messages().first()), failure);
        EXPECT_EQ(dialogs.asked().last().title, w.windowTitle());
        // Neither the rows of the last search nor an empty list as if the log held none.
        EXPECT_TRUE(ui::markedNotRead(*w.msgrd));
        ASSERT_NE(mark(), nullptr);
        EXPECT_FALSE(mark()->isHidden());
        EXPECT_EQ(mark()->text(), QStringLiteral("列表未能读出"));
        // The grid keeps a single row instead of the 13 from the earlier search, and the purge is
        // disabled.
        EXPECT_EQ(w.msgrd->rowCount(), 1);
        EXPECT_FALSE(w.Command3->isEnabled());
    }
    // With the table back, a new search clears the mark, lists all 13 rows and shows no further
    // message.
    w.Command1->click();
    EXPECT_FALSE(ui::markedNotRead(*w.msgrd));
    EXPECT_EQ(w.msgrd->rowCount(), 13);
    EXPECT_TRUE(w.Command3->isEnabled());
    EXPECT_EQ(dialogs.messages().size(), 1);
}

FOLIUM_DB_TEST_BACKENDS(LogWindowTest);

}  // namespace
}  // namespace folium::qiro::testing
