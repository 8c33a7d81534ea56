// The list editor over one value list of para.

#include "zubo_fixture.h"

#include "cataloguing/zubo/frm_setpara.h"

#include <QListWidget>
#include <QPushButton>

namespace folium::zubo::testing {
namespace {

// Each test gets a session whose paraList names the gcdz column. fill and column touch that column
// directly through db(), so the tests check the table itself and not only the editor's view of it.
class ListEditorTest : public ZuboDbTest {
protected:
    void SetUp() override {
        ZuboDbTest::SetUp();
        session = sessionFor();
        // This is set after sessionFor() so it is the list the editor loads; a test can still
        // replace it before calling open(), as NoColumnNamedLoadsNothing does.
        session.paraList = {"gcdz", QStringLiteral("馆藏地址")};
    }
    // Rows in id order, one list value per row (QVariant() for Null).
    void fill(const QVariantList& values) {
        for (const QVariant& v : values) db().execute("insert into para (gcdz) values (?)", {v});
    }
    // The column in id order, Null shown as "<null>".
    QStringList column() {
        QStringList out;
        for (const auto& row : db().select("select gcdz from para order by id").rows)
            out << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toString());
        return out;
    }
    // Each call builds a fresh frm_SetPara from the current session and the same database, so a
    // second call after a save reloads what was written.
    std::unique_ptr<frm_SetPara> open() { return std::make_unique<frm_SetPara>(session, db()); }

    cat::CatalogueSession session;
};

// Saving writes the items over the rows in id order and sets every remaining row to Null; rows are
// never deleted or added here.
TEST_P(ListEditorTest, RoundTripSkipsNullAndNullsTheRest) {
    fill({"A", QVariant(), "B"});
    auto editor = open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("定义[馆藏地址]"));
    EXPECT_EQ(editor->items(), (QStringList{"A", "B"}));
    // With no row picked yet, modify and delete must start disabled.
    EXPECT_FALSE(editor->Command2->isEnabled());
    EXPECT_FALSE(editor->Command3->isEnabled());

    editor->Command7->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("保存成功！")});
    // The two items take the first two rows. The third row, which held B, becomes Null, so B moves
    // from row 3 to row 2.
    EXPECT_EQ(column(), (QStringList{"A", "B", "<null>"}));
}

// Adding keeps the typed text exactly, leading spaces included. An all-blank answer and a
// cancelled prompt add nothing, but each still counts as an asked input.
TEST_P(ListEditorTest, AddingAppendsRowsAndKeepsTypedBlanks) {
    fill({"A"});
    auto editor = open();
    dialogs.answerInput(QStringLiteral("  C"));
    editor->Command1->click();
    dialogs.answerInput(QStringLiteral("   "));  // blank: nothing added
    editor->Command1->click();
    dialogs.answerInput(std::nullopt);            // cancelled
    editor->Command1->click();
    // All three clicks opened the prompt, so three inputs are recorded even though only one added
    // an item.
    ASSERT_EQ(dialogs.asked(ui::DialogKind::Input).size(), 3);
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Input)[0].text, QStringLiteral("请输入新馆藏地址："));
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Input)[0].title, QStringLiteral("添加[馆藏地址]"));
    EXPECT_EQ(editor->items(), (QStringList{"A", "  C"}));
    editor->Command7->click();
    EXPECT_EQ(column(), (QStringList{"A", "  C"}));

    // Reopened, the item shows without its blanks.
    EXPECT_EQ(open()->items(), (QStringList{"A", "C"}));
}

TEST_P(ListEditorTest, ModifyDeleteAndMoves) {
    fill({"A", "B", "C"});
    auto editor = open();
    // The helper selects a row and then calls List1_Click itself, the handler these tests rely on
    // to set which buttons are enabled.
    auto click = [&](int row) {
        editor->List1->setCurrentRow(row);
        editor->List1_Click();
    };
    // Nothing selected yet: the moves do nothing.
    editor->List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // The row is made current with NoUpdate and List1_Click is not called, so nothing counts as
    // selected and the down move must leave the order unchanged.
    editor->Command6->click();
    EXPECT_EQ(editor->items(), (QStringList{"A", "B", "C"}));

    click(0);
    EXPECT_TRUE(editor->Command2->isEnabled());
    EXPECT_FALSE(editor->Command5->isEnabled());  // up: not on the first
    EXPECT_TRUE(editor->Command6->isEnabled());
    click(2);
    EXPECT_TRUE(editor->Command5->isEnabled());
    EXPECT_FALSE(editor->Command6->isEnabled());  // down: not on the last

    // The moved item stays current at its new row, so the following Command6 acts on C again and
    // restores A, B, C.
    editor->Command5->click();  // C up
    EXPECT_EQ(editor->items(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(editor->List1->currentRow(), 1);
    editor->Command6->click();  // and down again
    EXPECT_EQ(editor->items(), (QStringList{"A", "B", "C"}));

    click(1);
    // Modifying offers the current text B as the default and stores the answer trimmed as "Bee",
    // unlike adding, which kept "  C".
    dialogs.answerInput(QStringLiteral(" Bee "));
    editor->Command2->click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Input).last().title, QStringLiteral("修改[馆藏地址]"));
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Input).last().defaultText, "B");
    EXPECT_EQ(editor->items(), (QStringList{"A", "Bee", "C"}));

    click(0);
    // After a delete no row stays selected, so all four row buttons are expected to be disabled
    // again.
    editor->Command3->click();
    EXPECT_EQ(editor->items(), (QStringList{"Bee", "C"}));
    for (QPushButton* b : {editor->Command2, editor->Command3, editor->Command5, editor->Command6})
        EXPECT_FALSE(b->isEnabled());

    // Closing without saving leaves the table as it was.
    editor->Command4->click();
    // The editor showed Bee and C, but Command4 closed it without saving, so the table still holds
    // the original three values.
    EXPECT_EQ(column(), (QStringList{"A", "B", "C"}));
}

// Deleting every item and saving keeps both rows and sets each to Null, matching the rule in the
// first test.
TEST_P(ListEditorTest, SavingAnEmptyListNullsTheWholeColumn) {
    fill({"A", "B"});
    auto editor = open();
    for (int i = 0; i < 2; ++i) {
        // Row 0 is picked each time because after one delete the remaining item sits at row 0 and
        // nothing is selected.
        editor->List1->setCurrentRow(0);
        editor->List1_Click();
        editor->Command3->click();
    }
    editor->Command7->click();
    EXPECT_EQ(column(), (QStringList{"<null>", "<null>"}));
}

// A column name of only spaces counts as none: nothing loads, the title drops the bracketed
// caption "x", and no message is shown.
TEST_P(ListEditorTest, NoColumnNamedLoadsNothing) {
    fill({"A"});
    session.paraList = {"  ", "x"};
    auto editor = open();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("定义"));
    EXPECT_TRUE(editor->items().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Instantiates the TEST_P cases above over the parameters this macro supplies.
FOLIUM_DB_TEST_BACKENDS(ListEditorTest);

}  // namespace
}  // namespace folium::zubo::testing
