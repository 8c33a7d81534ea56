// 图书检索及处理: searching, the three grids, the barcode keys and the status change.
#include "circulation/vexa/frm_tscl.h"

#include "circulation/vexa/flex_grid.h"

#include "common/db/search/paged_rows.h"
#include "common/db/search/testing/lists_at_rest.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/forms/testing/failing_read.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"
#include "common/testing/wait_until.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using folium::db::testing::DbTest;
namespace circ = folium::circ;
namespace ui = folium::ui;

namespace {

class TsclFormTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db().execute("insert into para (id,gczt) values(1,'馆藏'),(2,'借出'),(3,'损坏'),(4,null)");
        db().execute("insert into sm (kzh,sm,csm,zzmc,cbn,flh,zch) values"
                     "('1','O''Brien 100% 读本','丛书甲','张三','2001','I247','1'),('2','100本书',null,'李四',null,'I3','2')");
        db().execute("insert into scxx (tmh,kzh,zt,cz,jg,jc) values('0000001','1','借出','一楼',1250,'上'),"
                     "('0000002','1','馆藏','二楼',1250,'下'),('0000003','2','馆藏',null,800,null)");
        db().execute("insert into reader (dzzh,dzxm,dzdw) values('R1','甲','一系')");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('0000001','R1','2026-03-01','2026-03-31')");
    }
    void type(const QString& text) {
        auto* box = form->findChild<QLineEdit*>("Text1");
        box->clear();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    circ::FlexGrid* grid(const char* name) { return form->findChild<circ::FlexGrid*>(name); }
    ui::RowsGrid* titles() { return form->findChild<ui::RowsGrid*>("mrd"); }
    void clickTitle(int row) { emit titles()->clicked(titles()->model()->index(row, 1)); }
    QString titleCaption() { return qobject_cast<QGroupBox*>(titles()->parentWidget())->title(); }
    QString label(const char* name) { return form->findChild<QLabel*>(name)->text(); }
    ui::ScriptedDialogs script;
    ui::DialogsScope scope{script};
    std::unique_ptr<circ::FrmTscl> form;
};

TEST_P(TsclFormTest, ASearchWithAQuoteAndAPercentSignFillsTheThreeGrids) {
    form = std::make_unique<circ::FrmTscl>(db());
    type("O'Brien 100%");
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join('|').toStdString();
    EXPECT_EQ(titles()->rowCount(), 2);
    EXPECT_EQ(titles()->text(0, 1), "题名");
    EXPECT_EQ(titles()->text(1, 1), "O'Brien 100% 读本");
    EXPECT_EQ(titles()->text(1, 5), "I247/1");
    EXPECT_EQ(titles()->text(1, 0), "√");
    // Its first copy is selected at once, with its loan.
    EXPECT_EQ(grid("srd")->rowCount(), 3);
    EXPECT_EQ(grid("srd")->text(1, 1), "0000001");
    EXPECT_EQ(grid("srd")->text(1, 4), "12.50");
    EXPECT_EQ(label("lblCallNumber"), "I247/1/上");
    EXPECT_EQ(form->findChild<QComboBox*>("Combo1")->currentText(), "借出");
    EXPECT_EQ(grid("grd")->text(1, 1), "R1");
    EXPECT_EQ(grid("grd")->text(1, 4), "2026-03-01");
    // The second copy is not on loan: headings only.
    grid("srd")->cellClicked(2, 1);
    EXPECT_EQ(grid("srd")->text(2, 0), "√");
    EXPECT_EQ(grid("srd")->text(1, 0), "");
    EXPECT_EQ(grid("grd")->text(0, 1), "读者证号");
    EXPECT_EQ(grid("grd")->text(1, 1), "");
    EXPECT_EQ(label("lblLocation"), "二楼");
}

TEST_P(TsclFormTest, BlankAndFruitlessSearchesLeaveTheScreen) {
    form = std::make_unique<circ::FrmTscl>(db());
    type("100");
    EXPECT_EQ(titles()->rowCount(), 3);
    type("   ");
    type("没有的书");
    EXPECT_EQ(script.messages(), (QStringList{"输入错误：检索关键字不能为空！", "您输入的图书未找到，请重新输入！"}));
    EXPECT_EQ(script.asked()[1].title, "输入提示");
    EXPECT_EQ(titles()->rowCount(), 3);
    EXPECT_EQ(titles()->text(2, 1), "100本书");  // the last titles stay on screen
    EXPECT_EQ(titleCaption(), "检中[2]种图书");
    // The title set is empty now: clicking an old row does nothing.
    const QString shown = label("lblTitle");
    clickTitle(2);
    EXPECT_EQ(label("lblTitle"), shown);
}

TEST_P(TsclFormTest, TheBarcodeOptionTakesDigitsOnly) {
    form = std::make_unique<circ::FrmTscl>(db());
    form->findChild<QRadioButton*>("Option2")->click();
    auto* box = form->findChild<QLineEdit*>("Text1");
    QTest::keyClicks(box, "a00b000'03%");
    EXPECT_EQ(box->text(), "0000003");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(titles()->text(1, 1), "100本书");
    EXPECT_EQ(label("lblYear"), "");  // a Null year leaves the label
}

// The title's second copy searched by its barcode: that copy is the current
// row, its status is the one shown, and 保存 changes that copy.
TEST_P(TsclFormTest, TheCopySearchedByBarcodeIsTheSelectedCopy) {
    form = std::make_unique<circ::FrmTscl>(db());
    form->findChild<QRadioButton*>("Option2")->click();
    type("0000002");
    EXPECT_EQ(titles()->text(1, 1), "O'Brien 100% 读本");
    EXPECT_EQ(grid("srd")->currentRow(), 2);
    EXPECT_EQ(grid("srd")->text(2, 0), "√");
    EXPECT_EQ(grid("srd")->text(1, 0), "");
    auto* status = form->findChild<circ::StatusCombo*>("Combo1");
    EXPECT_EQ(status->currentText(), "馆藏");
    EXPECT_EQ(label("lblLocation"), "二楼");
    EXPECT_EQ(label("lblCallNumber"), "I247/1/下");
    EXPECT_EQ(grid("grd")->text(1, 1), "");  // not on loan
    // Clicking the title again keeps the searched copy selected.
    clickTitle(1);
    EXPECT_EQ(grid("srd")->currentRow(), 2);

    status->showPopup();
    status->hidePopup();
    status->setCurrentIndex(2);  // 损坏
    form->findChild<QPushButton*>("Command1")->click();
    EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000002'").toString(), "损坏");
    EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000001'").toString(), "借出");
}

// A copy whose volume is empty or blank shows the title's call number alone, with no "/".
TEST_P(TsclFormTest, AnEmptyVolumeAddsNothingToTheCallNumber) {
    form = std::make_unique<circ::FrmTscl>(db());
    for (const char* volume : {"", " "}) {
        SCOPED_TRACE(volume);
        db().execute("update scxx set jc=? where tmh='0000003'", {QString::fromUtf8(volume)});
        type("100本书");
        EXPECT_EQ(label("lblCallNumber"), "I3/2");
    }
}

TEST_P(TsclFormTest, SavingAStatusOfTheListWritesOnlyThatCopy) {
    form = std::make_unique<circ::FrmTscl>(db());
    type("读本");
    auto* status = form->findChild<circ::StatusCombo*>("Combo1");
    auto* save = form->findChild<QPushButton*>("Command1");
    EXPECT_FALSE(save->isEnabled());
    status->showPopup();
    status->hidePopup();
    EXPECT_TRUE(save->isEnabled());
    status->setCurrentIndex(0);
    emit status->activated(0);
    EXPECT_EQ(script.messages().value(0),
              "修改图书状态前请确认该图书当前状态与修改后的状态相匹配，以免造成数据丢失！");
    EXPECT_EQ(script.asked()[0].icon, ui::Icon::Exclamation);
    save->click();
    EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000001'").toString(), "馆藏");
    EXPECT_EQ(db().scalar("select count(*) from lt where tmh='0000001'").toInt(), 1);  // the loan stays
    EXPECT_EQ(grid("srd")->text(1, 2), "馆藏");
    // A typed status outside the list is refused.
    status->setEditText("馆臧");
    save->click();
    EXPECT_EQ(script.messages().last(), "图书状态[馆臧]不在馆藏状态列表中，请从列表中选择：馆藏、借出、损坏");
    EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000001'").toString(), "馆藏");
}

// More titles than a first screen: it shows at once, the count and the rest come
// in behind it, every title once in control-number order. The next search shows
// its own first screen with no row of the long list, whether that list was
// still coming in or whole.
TEST_P(TsclFormTest, ALongListComesInWholeAndTheNextSearchReplacesIt) {
    for (int n = 100; n < 230; ++n) {
        const QString kzh = QStringLiteral("K%1").arg(n);
        db().execute("insert into sm (kzh,sm,flh,zch) values(?,?,'I2',?)",
                     {kzh, QStringLiteral("长书%1").arg(n), QString::number(n)});
        db().execute("insert into scxx (tmh,kzh,zt) values(?,?,'馆藏')", {QStringLiteral("L%1").arg(n), kzh});
    }
    form = std::make_unique<circ::FrmTscl>(db());
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "after the whole list" : "while the list comes in");
        type("长书");
        EXPECT_EQ(titles()->rowCount(), 1 + folium::db::PagedRows::kFirstPage);
        EXPECT_EQ(titles()->text(1, 1), "长书100");
        EXPECT_EQ(titles()->text(1, 0), "√");
        if (whole) {
            ASSERT_TRUE(folium::testing::waitUntil([&] { return titles()->rowCount() == 131 && titleCaption() == "检中[130]种图书"; }))
                << titles()->rowCount() << titleCaption().toStdString();
            for (int r = 1; r <= 130; ++r) ASSERT_EQ(titles()->text(r, 1), QStringLiteral("长书%1").arg(99 + r)) << r;
            clickTitle(120);  // a row of a later page is a title like any other
            EXPECT_EQ(label("lblTitle"), "长书219");
            EXPECT_EQ(label("lblCallNumber"), "I2/219");
            EXPECT_EQ(titles()->text(120, 0), "√");
            EXPECT_EQ(titles()->text(1, 0), "");
        }
        type("读本");
        ASSERT_TRUE(folium::db::testing::waitUntilListsAtRest(*form));  // what was still to come of the long list
        EXPECT_EQ(titles()->rowCount(), 2);
        EXPECT_EQ(titles()->text(1, 1), "O'Brien 100% 读本");
        EXPECT_EQ(titles()->text(1, 0), "√");
        EXPECT_EQ(titleCaption(), "检中[1]种图书");
        EXPECT_EQ(label("lblTitle"), "O'Brien 100% 读本");
    }
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join('|').toStdString();
}

// Titles or copies that cannot be read leave no list standing for them, and no
// copy of another title whose status 保存 would change.
TEST_P(TsclFormTest, ListsThatCannotBeReadAreMarkedAndNoCopyIsLeftToChange) {
    form = std::make_unique<circ::FrmTscl>(db());
    type("100");
    ASSERT_EQ(titles()->rowCount(), 3);
    ASSERT_EQ(grid("srd")->text(1, 1), "0000001");
    auto* save = form->findChild<QPushButton*>("Command1");
    auto* status = form->findChild<circ::StatusCombo*>("Combo1");
    {
        ui::testing::TableAway away(db(), "scxx");
        clickTitle(2);  // 100本书, whose copies cannot be read
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_TRUE(script.messages().first().contains("scxx")) << script.messages().first().toStdString();
        for (const char* name : {"srd", "grd"}) {
            EXPECT_TRUE(ui::markedNotRead(*grid(name))) << name;
            EXPECT_EQ(grid(name)->text(1, 1), "") << name;  // not the copies or loan of the title before
        }
        emit status->activated(2);
        EXPECT_FALSE(save->isEnabled());
    }
    {
        ui::testing::TableAway away(db(), "sm");
        type("O'Brien");
        ASSERT_EQ(script.messages().size(), 2);
        EXPECT_TRUE(ui::markedNotRead(*titles()));
        EXPECT_EQ(titles()->text(1, 1), "");  // not the titles of the search before
    }
    type("100");
    EXPECT_EQ(script.messages().size(), 2);
    EXPECT_FALSE(ui::markedNotRead(*titles()));
    EXPECT_FALSE(ui::markedNotRead(*grid("srd")));
    EXPECT_EQ(titles()->text(2, 1), "100本书");
    EXPECT_EQ(grid("srd")->text(1, 1), "0000001");
}

FOLIUM_DB_TEST_BACKENDS(TsclFormTest);

}  // namespace
