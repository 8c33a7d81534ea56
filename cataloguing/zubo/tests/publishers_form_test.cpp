// The publisher list and its entry form.

#include "zubo_fixture.h"

#include "cataloguing/zubo/cbs_gl.h"
#include "cataloguing/forms/cbs_tj.h"
#include "common/db/guard/row_as_read.h"
#include "common/isbn/publishers.h"
#include "common/widgets/typed_search.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace folium::zubo::testing {
namespace {

using catforms::cbs_tj;

// Each test starts from four publishers in chuban. As strings their keys sort "7-04-" < "7-111-" <
// "7-5327-" < "7-5600-", and the comparison cases below depend on that order.
class PublishersFormTest : public ZuboDbTest {
protected:
    // The base SetUp runs first, so db() and sessionFor() are ready before the four rows are
    // inserted.
    void SetUp() override {
        ZuboDbTest::SetUp();
        session = sessionFor();
        add("7-04-", QStringLiteral("高等教育出版社"), QStringLiteral("北京"));
        add("7-111-", QStringLiteral("机械工业出版社"), QStringLiteral("北京"));
        add("7-5327-", QStringLiteral("上海译文出版社"), QStringLiteral("上海"));
        add("7-5600-", QStringLiteral("外语教学与研究出版社"), QStringLiteral("北京"));
    }
    void add(const QString& key, const QString& name, const QString& place) {
        // The values are bound as parameters, so a name holding a quote is stored exactly as
        // typed.
        db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values (?, ?, ?)", {key, name, place});
    }
    // Gives the keys in the order list.rows() holds them. DeleteAsksFirst uses an index into this
    // list as a grid line, which assumes the grid shows rows in this order.
    QStringList keys(const cbs_gl& list) {
        QStringList out;
        for (const isbn::Publisher& p : list.rows()) out << p.sbookno;
        return out;
    }
    // Reads the table itself, not the list's loaded rows, so it shows what was really written or
    // deleted.
    QStringList tableKeys() {
        QStringList out;
        for (const auto& r : db().select("select cb_sbookno from chuban order by cb_sbookno").rows) out << r[0].toString();
        return out;
    }
    // The operator texts carry their leading spaces (" = ", " <", " Like") and must match the
    // combo items exactly. If findText finds no match, the index becomes -1.
    void search(cbs_gl& list, const QString& field, const QString& op, const QString& text) {
        list.cb_lx->setCurrentText(field);
        list.cb_bj->setCurrentIndex(list.cb_bj->findText(op));
        list.Text1->setText(text);
        list.cmb_cz->click();
    }
    // Box i gets boxes[i]. Boxes past the end of the list keep their text.
    static void type(cbs_tj& form, const QStringList& boxes) {
        for (int i = 0; i < boxes.size(); ++i) form.setBoxText(i, boxes[i]);
    }

    // Shared by the list and the entry form it opens; the tests read publisherMode from it.
    cat::CatalogueSession session;
};

TEST_P(PublishersFormTest, ListsEveryPublisherWithItsHeadings) {
    cbs_gl list(session);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("出版社管理"));
    EXPECT_EQ(list.cb_lx->currentText(), "ISBN");
    EXPECT_EQ(list.cb_bj->currentText(), " = ");
    EXPECT_EQ(list.rows().size(), 4);
    EXPECT_EQ(list.MSFlexGrid1->rowCount(), 4);
    EXPECT_EQ(list.MSFlexGrid1->columnCount(), 7);
    EXPECT_EQ(list.MSFlexGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("ISBN代码"));
    EXPECT_EQ(list.MSFlexGrid1->horizontalHeaderItem(6)->text(), QStringLiteral("备   注"));
    EXPECT_EQ(list.MSFlexGrid1->toolTip(), QStringLiteral("双击修改出版社信息"));
}

// Comparisons are on strings. " <" with "7-2" finds "7-04-" and "7-111-", because "7-0" and "7-1"
// sort before "7-2". " >" with "7-5327-" finds only "7-5600-".
TEST_P(PublishersFormTest, SearchWithEachComparison) {
    cbs_gl list(session);
    struct Case {
        QString field, op, text;
        QStringList expected;
    };
    const Case cases[] = {
        {"ISBN", " = ", "7-111-", {"7-111-"}},
        {"ISBN", " <", "7-2", {"7-04-", "7-111-"}},
        {"ISBN", " >", "7-5327-", {"7-5600-"}},
        {QStringLiteral("名称"), " Like", QStringLiteral("上海%"), {"7-5327-"}},
        {QStringLiteral("名称"), " Like", QStringLiteral("上海"), {}},  // no wildcard added
        {QStringLiteral("名称"), " = ", QStringLiteral("x' or '1'='1"), {}},  // a quote is only text
    };
    // The search runs again each time on the same list. What the last case leaves in the grid is
    // what the checks after the loop see.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.field + c.op + c.text).toStdString());
        search(list, c.field, c.op, c.text);
        QStringList found = keys(list);
        // The result is sorted first, so the check does not depend on the order the list returns.
        found.sort();
        EXPECT_EQ(found, c.expected);
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    }
    // Nothing found: one empty line under the heading; modify and delete do nothing.
    EXPECT_EQ(list.MSFlexGrid1->rowCount(), 1);
    // With no publisher under the cursor, neither delete nor modify asks anything or changes the
    // table.
    list.cmb_sc->click();
    list.cmb_xg->click();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(tableKeys().size(), 4);
}

TEST_P(PublishersFormTest, TheSearchBoxTakesNoMoreThanTheChosenFieldsColumnHolds) {
    cbs_gl list(session);
    const struct {
        QString field;
        int width;
    } cases[] = {{"ISBN", 9}, {QStringLiteral("名称"), 200}, {QStringLiteral("地址"), 200}, {QStringLiteral("电话"), 50}};
    for (const auto& c : cases) {
        list.cb_lx->setCurrentText(c.field);
        // Each field sets its own length limit: ISBN 9, 名称 200, 地址 200, 电话 50.
        EXPECT_EQ(folium::ui::characterLimit(list.Text1), c.width) << c.field.toStdString();
    }
    // Going back to index 0 (ISBN) restores the limit of 9, so the limit follows the index as well
    // as the text.
    list.cb_lx->setCurrentIndex(0);
    EXPECT_EQ(folium::ui::characterLimit(list.Text1), 9);
    // The longest name the box takes still finds its publisher.
    const QString name = QString(200, QChar(0x4e66));
    add("7-9999-", name, QStringLiteral("北京"));
    list.cb_lx->setCurrentText(QStringLiteral("名称"));
    // A 201st character is appended, and the box's limit drops it.
    list.Text1->setText(name + QStringLiteral("多"));
    EXPECT_EQ(list.Text1->text(), name);
    list.cb_bj->setCurrentIndex(list.cb_bj->findText(" = "));
    list.cmb_cz->click();
    EXPECT_EQ(keys(list), QStringList{"7-9999-"});
}

TEST_P(PublishersFormTest, AddThroughTheEntryForm) {
    cbs_gl list(session);
    // The runner is called with the entry form when 新增 is clicked, in place of showing the form to
    // a user.
    list.setEntryRunner([&](cbs_tj& form) {
        EXPECT_EQ(session.publisherMode, "ADD");
        EXPECT_FALSE(form.cmd_lcw->isEnabled());
        type(form, {"7-3021-", "", ""});
        // Only three boxes are filled and the required ones are empty, so this click gives the one
        // message checked below.
        form.cmd_cp->click();  // refused: required boxes empty
        type(form, {"7-3021-", QStringLiteral("清华大学出版社"), QStringLiteral("北京"), "", "", "", QStringLiteral("备注")});
        form.cmd_cp->click();
    });
    list.cmb_xz->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("输入内容不能为空，请重新输入!")});
    // Five rows means the list queried the table again after the form closed.
    EXPECT_EQ(list.rows().size(), 5);  // queried anew
    EXPECT_EQ(db().scalar("select cb_detail from chuban where cb_sbookno = ?", {"7-3021-"}).toString(),
              QStringLiteral("备注"));
}

TEST_P(PublishersFormTest, ModifyReplacesTheRowOrSavesANewOne) {
    cbs_gl list(session);
    search(list, "ISBN", " = ", "7-04-");
    list.MSFlexGrid1->setCurrentCell(0, 0);

    // Changed key, "存盘": the row is replaced.
    list.setEntryRunner([&](cbs_tj& form) {
        // The mode text is checked exactly as the code sets it.
        EXPECT_EQ(session.publisherMode, "MODFLY");
        EXPECT_EQ(form.boxText(0), "7-04-");
        EXPECT_EQ(form.boxText(1), QStringLiteral("高等教育出版社"));
        form.setBoxText(0, "7-040-");
        // Losing focus after the key changed is what enables 存为新记录 (cmd_lcw).
        form.Text1_LostFocus(0);
        EXPECT_TRUE(form.cmd_lcw->isEnabled());
        form.cmd_cp->click();
    });
    list.cmb_xg->click();
    EXPECT_FALSE(tableKeys().contains("7-04-"));
    EXPECT_TRUE(tableKeys().contains("7-040-"));

    // Changed key, "存为新记录": a second row beside the old one.
    search(list, "ISBN", " = ", "7-111-");
    list.MSFlexGrid1->setCurrentCell(0, 0);
    list.setEntryRunner([&](cbs_tj& form) {
        // The button is enabled by hand so that its check for an unchanged key can be reached.
        form.cmd_lcw->setEnabled(true);
        form.cmd_lcw->click();  // key unchanged: refused
        EXPECT_EQ(dialogs.messages().last(), QStringLiteral("ISBN代码不能重复，请重新输入！"));
        form.setBoxText(0, "7-1110-");
        form.setBoxText(1, QStringLiteral("新社"));
        form.cmd_lcw->click();
    });
    list.cmb_xg->click();
    EXPECT_TRUE(tableKeys().contains("7-111-"));
    EXPECT_TRUE(tableKeys().contains("7-1110-"));
    // The old row keeps its name; only the new key carries 新社.
    EXPECT_EQ(db().scalar("select cb_publish from chuban where cb_sbookno = ?", {"7-111-"}).toString(),
              QStringLiteral("机械工业出版社"));
}

TEST_P(PublishersFormTest, ModifyWhoseInsertFailsKeepsTheOldRow) {
    cbs_gl list(session);
    search(list, "ISBN", " = ", "7-04-");
    list.MSFlexGrid1->setCurrentCell(0, 0);
    list.setEntryRunner([&](cbs_tj& form) {
        // Saving under a key another row holds fails, so the old row is not replaced and the other
        // row is untouched.
        form.setBoxText(0, "7-111-");  // the key of another publisher
        form.cmd_cp->click();
        EXPECT_FALSE(form.saved());
    });
    list.cmb_xg->click();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(tableKeys().contains("7-04-"));
    EXPECT_EQ(db().scalar("select cb_publish from chuban where cb_sbookno = ?", {"7-111-"}).toString(),
              QStringLiteral("机械工业出版社"));
}

TEST_P(PublishersFormTest, DeleteAsksFirst) {
    cbs_gl list(session);
    // Clearing the current cell leaves no line for delete to act on.
    list.MSFlexGrid1->setCurrentCell(-1, -1);
    list.cmb_sc->click();  // no current line: nothing asked
    EXPECT_TRUE(dialogs.asked().isEmpty());

    const int row = keys(list).indexOf("7-5327-");
    list.MSFlexGrid1->setCurrentCell(row, 0);
    // The answer is queued before the click that asks the question.
    dialogs.answer(ui::Button::Cancel);
    list.cmb_sc->click();
    EXPECT_EQ(tableKeys().size(), 4);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("你确定要删除此记录吗？"));
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("确认删除"));
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(dialogs.asked()[0].buttons, ui::Buttons::OkCancel);

    // The current cell is set again before the second attempt.
    list.MSFlexGrid1->setCurrentCell(row, 0);
    dialogs.answer(ui::Button::Ok);
    list.cmb_sc->click();
    EXPECT_FALSE(tableKeys().contains("7-5327-"));
    EXPECT_EQ(list.rows().size(), 3);
}

// Two workstations: the line this list shows was changed or deleted at the other
// meanwhile; 删除 is refused with the shared message and the other's change stays.
TEST_P(PublishersFormTest, ADeleteOfALineChangedMeanwhileIsRefused) {
    cbs_gl list(session);
    auto other = testDatabase().openAnother();
    isbn::Publisher changed = list.rows()[keys(list).indexOf("7-5327-")];
    // A copy of the row as read is kept, because ReplacePublisher is given both the old values and
    // the changed values.
    const isbn::Publisher asRead = changed;
    changed.telno = QStringLiteral("021-1");
    isbn::ReplacePublisher(*other, asRead, changed);
    isbn::DeletePublisher(*other, list.rows()[keys(list).indexOf("7-111-")]);
    for (const char* key : {"7-5327-", "7-111-"}) {
        list.MSFlexGrid1->setCurrentCell(keys(list).indexOf(key), 0);
        // Messages are cleared for each key, so each delete is judged only by its own question and
        // refusal.
        dialogs.clear();
        dialogs.answer(ui::Button::Ok);
        list.cmb_sc->click();
        EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("你确定要删除此记录吗？"), db::rowChangedMessage()}))
            << key;
    }
    // The other connection's telephone number stays, and only its deletion of "7-111-" lowers the
    // count to 3.
    EXPECT_EQ(db().scalar("select cb_telno from chuban where cb_sbookno='7-5327-'").toString(), "021-1");
    EXPECT_EQ(tableKeys().size(), 3);
}

// TEST_P cases only run once the parameterized suite is instantiated, and this macro does that for
// this fixture.
FOLIUM_DB_TEST_BACKENDS(PublishersFormTest);

}  // namespace
}  // namespace folium::zubo::testing
