// The holding-status list and the holiday list windows.

#include "qiro_fixture.h"

#include "admin/qiro/frm_jqsz.h"
#include "admin/qiro/frm_zt.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

class ListWindowsTest : public QiroTest {
protected:
    // Reads one para column in id order and writes Null as "<null>", so Null and an empty string
    // stay distinct in the expectations.
    QStringList column(const QString& name) {
        QStringList out;
        // The name is pasted into the SQL text, so only a fixed column name may be passed.
        const db::ResultTable t = db().select("select " + name + " from para order by id");
        for (int i = 0; i < t.rowCount(); ++i)
            out << (t.value(i, 0).isNull() ? QStringLiteral("<null>") : t.value(i, 0).toString());
        return out;
    }
};

TEST_P(ListWindowsTest, StatusListEditsAndSavesRowByRow) {
    // The save fills para rows in id order; this test needs four of them, as the later count of 4
    // checks.
    keepParaRows(4);
    db().execute("update para set gczt=null");
    const QStringList ids = column("id");
    // Rows 1 and 3 stay Null and are skipped on load. The leading blank of " 馆藏" is dropped when
    // read, giving {"馆藏", "借出"}, while an item added below keeps its blanks.
    db().execute("update para set gczt=? where id=?", {QStringLiteral(" 馆藏"), ids[0]});
    db().execute("update para set gczt=? where id=?", {QStringLiteral("借出"), ids[2]});

    frm_zt window(db());
    window.Form_Load();
    EXPECT_EQ(window.items(), (QStringList{"馆藏", "借出"}));
    // With nothing selected, only adding and saving are available.
    for (QPushButton* b : {window.cmdModify, window.cmdDelete, window.cmdUp, window.cmdDown})
        EXPECT_FALSE(b->isEnabled());
    photograph(window, QStringLiteral("frm_zt"));

    dialogs.answerInput(QStringLiteral(" 剔除 "));  // kept with its blanks
    window.cmdAdd->click();
    dialogs.answerInput(QStringLiteral("   "));  // blanks: nothing
    window.cmdAdd->click();
    dialogs.answerInput(std::nullopt);  // cancelled: nothing
    window.cmdAdd->click();
    EXPECT_EQ(window.items(), (QStringList{"馆藏", "借出", " 剔除 "}));
    EXPECT_EQ(dialogs.asked().first().title, QStringLiteral("添加文献状态"));
    EXPECT_EQ(dialogs.asked().first().text, QStringLiteral("请输入新文献状态："));

    window.selectItem(0);
    EXPECT_FALSE(window.cmdUp->isEnabled());
    EXPECT_TRUE(window.cmdDown->isEnabled());
    // The slot is called directly because clicking a disabled button does nothing; this way the
    // method's own first-row guard is what gets tested.
    window.cmdUp_Click();  // the first item stays
    EXPECT_EQ(window.items().first(), QStringLiteral("馆藏"));
    dialogs.answerInput(QStringLiteral(" 在馆 "));
    // Changing trims the answer, so " 在馆 " replaces 馆藏 as "在馆", unlike the untrimmed add.
    window.cmdModify->click();
    EXPECT_EQ(dialogs.asked().last().defaultText, QStringLiteral("馆藏"));
    // Moving down swaps items 0 and 1 and keeps the moved item selected, now at row 1.
    window.cmdDown->click();
    EXPECT_EQ(window.items(), (QStringList{"借出", "在馆", " 剔除 "}));
    EXPECT_EQ(window.List1->currentRow(), 1);
    window.selectItem(2);
    EXPECT_TRUE(window.cmdUp->isEnabled());
    EXPECT_FALSE(window.cmdDown->isEnabled());
    window.cmdSave->click();
    // Three items fill the first three rows by id, and the fourth row is set back to Null.
    EXPECT_EQ(column("gczt"), (QStringList{"借出", "在馆", " 剔除 ", "<null>"}));

    window.selectItem(0);
    window.cmdDelete->click();
    // After a delete, changing stays unavailable until an item is selected again.
    EXPECT_FALSE(window.cmdModify->isEnabled());
    for (const char* s : {"a", "b", "c"}) {
        dialogs.answerInput(QString::fromLatin1(s));
        window.cmdAdd->click();
    }
    // Five items, four rows: four stored, the error said, the window keeps all five.
    window.cmdSave->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The items are 在馆, " 剔除 ", a, b, c; only the first four fit the four rows, c is not stored,
    // and no row is added.
    EXPECT_EQ(column("gczt"), (QStringList{"在馆", " 剔除 ", "a", "b"}));
    EXPECT_EQ(window.items().size(), 5);
    EXPECT_EQ(count("select count(*) from para"), 4);

    // 关闭(C) leaves without saving.
    window.List1->clear();
    window.cmdClose->click();
    EXPECT_EQ(column("gczt").first(), QStringLiteral("在馆"));
}

TEST_P(ListWindowsTest, HolidaysAreEditedAndSavedOnClose) {
    keepParaRows(2);
    frm_jqsz window(db());
    window.Form_Load();
    EXPECT_EQ(window.List1->count(), 0);
    // The detail boxes stay disabled while browsing and open only when adding or changing.
    EXPECT_FALSE(window.fraInfo->isEnabled());

    // cmdAddSave toggles roles: the first click enters Adding, relabels itself as save, locks the
    // list and sets the start date to today; the next click validates and stores.
    window.cmdAddSave->click();
    EXPECT_EQ(window.mode(), frm_jqsz::Mode::Adding);
    EXPECT_EQ(window.cmdAddSave->text(), QStringLiteral("保存(&S)"));
    EXPECT_FALSE(window.List1->isEnabled());
    EXPECT_EQ(window.DTPicker[0]->date(), kToday);
    // An empty name gives the first message. Equal start and end dates give the second. Neither
    // leaves Adding.
    window.cmdAddSave->click();  // no name
    window.txtName->setText(QStringLiteral(" 劳动节 "));
    window.DTPicker[0]->setDate(QDate(2026, 5, 1));
    window.DTPicker[1]->setDate(QDate(2026, 5, 1));
    window.cmdAddSave->click();  // one day only
    EXPECT_EQ(dialogs.messages(), (QStringList{"假期名称错误！", "假期时间设置错误！"}));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Information);
    EXPECT_EQ(window.mode(), frm_jqsz::Mode::Adding);
    window.DTPicker[1]->setDate(QDate(2026, 5, 5));
    window.cmdAddSave->click();
    EXPECT_EQ(window.mode(), frm_jqsz::Mode::Browsing);
    // An item is the trimmed name, two blanks, then [start－end] in yyyy-MM-dd with a full-width
    // dash, so " 劳动节 " becomes "劳动节  [2026-05-01－2026-05-05]".
    EXPECT_EQ(window.items(), QStringList{QStringLiteral("劳动节  [2026-05-01－2026-05-05]")});

    window.cmdAddSave->click();
    window.txtName->setText(QStringLiteral("国庆"));
    window.DTPicker[0]->setDate(QDate(2026, 10, 1));
    window.DTPicker[1]->setDate(QDate(2026, 10, 7));
    window.cmdAddSave->click();
    photograph(window, QStringLiteral("frm_jqsz"));

    // Changing without changes keeps the text; a changed end date replaces the item.
    window.selectItem(0);
    // Selecting an item puts everything before "[" into the name box, trailing blanks included;
    // saving trims it again, so an unchanged item comes back identical.
    EXPECT_EQ(window.txtName->text(), QStringLiteral("劳动节  "));
    window.cmdModify->click();
    EXPECT_EQ(window.mode(), frm_jqsz::Mode::Changing);
    window.cmdAddSave->click();
    EXPECT_EQ(window.items().first(), QStringLiteral("劳动节  [2026-05-01－2026-05-05]"));
    window.selectItem(1);
    window.cmdModify->click();
    window.DTPicker[1]->setDate(QDate(2026, 10, 8));
    window.cmdAddSave->click();
    EXPECT_EQ(window.items().last(), QStringLiteral("国庆  [2026-10-01－2026-10-08]"));

    // Two items, two rows: saved with one Null row after them.
    window.cmdClose->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(column("jqsz"), (QStringList{"劳动节  [2026-05-01－2026-05-05]", "国庆  [2026-10-01－2026-10-08]",
                                           "<null>"}));
    // The two messages are the earlier validation errors; closing adds none.
    EXPECT_EQ(dialogs.messages().size(), 2);

    // Read again, an item deleted, the close box: nothing stored.
    frm_jqsz again(db());
    again.Form_Load();
    EXPECT_EQ(again.items().size(), 2);
    again.selectItem(0);
    again.cmdDelete->click();
    EXPECT_EQ(again.items().size(), 1);
    // The close box rejects the dialog without saving, so the deletion is lost and both stored
    // holidays remain.
    again.reject();
    EXPECT_EQ(count("select count(*) from para where jqsz is not null"), 2);
}

// Holidays saved with "/" and unpadded days are still parsed into the date pickers. An item with
// no closing bracket loads quietly and is reported only when it is selected.
TEST_P(ListWindowsTest, OlderShortDatesAreReadAndBadItemsSaid) {
    keepParaRows(2);
    const QStringList ids = column("id");
    db().execute("update para set jqsz=? where id=?", {QStringLiteral("寒假  [2026/1/5－2026/2/20]"), ids[0]});
    db().execute("update para set jqsz=? where id=?", {QStringLiteral("坏[项"), ids[1]});
    frm_jqsz window(db());
    window.Form_Load();
    window.selectItem(0);
    EXPECT_EQ(window.DTPicker[0]->date(), QDate(2026, 1, 5));
    EXPECT_EQ(window.DTPicker[1]->date(), QDate(2026, 2, 20));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    window.selectItem(1);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

FOLIUM_DB_TEST_BACKENDS(ListWindowsTest);

}  // namespace
}  // namespace folium::qiro::testing
