// A new library's first book: a database just created, the MARC editor's
// worksheet as it comes, the values typed into their cells as a cataloguer
// does, and the save.

#include "catalogue_fixture.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/forms/cbs_tj.h"
#include "cataloguing/forms/frm_mrcedit.h"
#include "modal_helper.h"

#include "common/db/guard/procedures.h"
#include "common/money/money.h"
#include "common/platform/clock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace folium::catforms::testing {
namespace {

class FirstRecordTest : public CatalogueDbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    void SetUp() override {
        CatalogueDbTest::SetUp();
        addOperator();
        session = sessionFor();
        session.barcodeLen = 7;
        clockScope = std::make_unique<platform::ClockScope>(clock);
        catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
    }
    void TearDown() override {
        clockScope.reset();
        CatalogueDbTest::TearDown();
    }

    static int rowOf(frm_MrcEdit& w, const QString& tag, const QString& code) {
        for (int i = 0; i < w.table().rowCount(); ++i)
            if (w.table().row(i).tag == tag && w.table().row(i).code == code) return i;
        return -1;
    }
    // Types the text into the cell of the worksheet row, as the cataloguer does.
    static void type(frm_MrcEdit& w, const char* tag, const char* code, const QString& text) {
        const int r = rowOf(w, tag, code);
        ASSERT_GE(r, 0) << tag << "$" << code << " is not on the worksheet";
        w.MrcGrd_Click(r + 1, 2);
        w.Vtxt->setText(text);
        w.Vtxt_LostFocus();
    }

    cat::CatalogueSession session;
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
};

TEST_P(FirstRecordTest, SavesWithItsIsbnAndPriceWithoutAQuestion) {
    frm_MrcEdit w(session, db());
    w.CmdXs_Click();
    // A new library has no publishers yet: the ISBN says so and offers the
    // publisher form, which the cataloguer closes.
    whenModalOpens(nullptr);
    type(w, "010", "a", "7-5000-4568-9");
    dialogs.clear();
    type(w, "010", "d", "25.00");
    type(w, "200", "a", QStringLiteral("数据库原理"));
    type(w, "200", "f", QStringLiteral("张三著"));
    type(w, "690", "a", "TP311");
    const int language = rowOf(w, "101", "a");
    ASSERT_GE(language, 0);
    w.MrcGrd_Click(language + 1, 2);
    ASSERT_TRUE(w.Vlst->isVisibleTo(&w));
    ASSERT_EQ(w.Vlst->itemText(0), QStringLiteral("chi=中文"));
    w.Vlst_Choose(0);
    w.Vlst_LostFocus();

    w.CmdSave_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    const db::ResultTable row = db().select("select isbn, jg, sm, flh, yz from sm");
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, 0).toString(), "7-5000-4568-9");
    EXPECT_EQ(row.row(0).money("jg"), Money::fromCents(2500));
    EXPECT_EQ(row.value(0, 2).toString(), QStringLiteral("数据库原理"));
    EXPECT_EQ(row.value(0, 3).toString(), "TP311");
    EXPECT_EQ(row.value(0, 4).toString(), "chi");
    EXPECT_EQ(w.EditState, "xg");
}

// The ISBN shown is the ISBN stored, and the publisher the form stores for its
// unknown prefix is the record's: once the form closes, 210$c and 210$a take it
// (closed without one: the ISBN alone); an ISBN first typed with a wrong check
// character and then corrected is stored as corrected.
TEST_P(FirstRecordTest, TheIsbnShownIsStoredWithThePublisherTheFormEntered) {
    const QString unknown = QStringLiteral("无法转换出版社信息，请在出版社管理中添加记录!");
    struct Case {
        const char* what;
        QStringList typed;
        bool entered;  // the form's 存盘 with a publisher and place, else its 关闭
        QStringList says;
    };
    const Case cases[] = {
        {"the publisher entered", {"7-5000-4568-9"}, true, {unknown}},
        {"the form closed", {"7-5000-4568-9"}, false, {unknown}},
        {"a wrong check character corrected", {"7-5000-4568-5", "7-5000-4568-9"}, true,
         {QStringLiteral("ISBN错误，请检查！"), unknown}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from sm");
        db().execute("delete from chuban");
        frm_MrcEdit w(session, db());
        w.CmdXs_Click();
        QStringList opened;
        w.runPublisherForm = [&](cbs_tj& form) {
            opened << form.boxText(0);
            if (!c.entered) {
                form.cmd_gb_Click();
                return;
            }
            form.setBoxText(1, QStringLiteral("中国戏剧出版社"));
            form.setBoxText(2, QStringLiteral("北京"));
            form.cmd_cp_Click();
        };
        dialogs.clear();
        for (const QString& typed : c.typed) type(w, "010", "a", typed);
        EXPECT_EQ(dialogs.messages(), c.says);
        EXPECT_EQ(opened, QStringList{"7-5000-"});
        const QString publisher = c.entered ? QStringLiteral("中国戏剧出版社") : QString();
        const QString place = c.entered ? QStringLiteral("北京") : QString();
        EXPECT_EQ(w.MrcGrd->item(rowOf(w, "010", "a"), 2)->text(), "7-5000-4568-9");
        EXPECT_EQ(w.MrcGrd->item(rowOf(w, "210", "c"), 2)->text(), publisher);
        EXPECT_EQ(w.MrcGrd->item(rowOf(w, "210", "a"), 2)->text(), place);
        type(w, "200", "a", QStringLiteral("数据库原理"));
        type(w, "200", "f", QStringLiteral("张三著"));
        type(w, "690", "a", "TP311");

        dialogs.clear();
        w.CmdSave_Click();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        const db::ResultTable row = db().select("select isbn, cbs, cbd from sm");
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.value(0, 0).toString(), "7-5000-4568-9");
        EXPECT_EQ(row.value(0, 1).toString(), publisher);
        EXPECT_EQ(row.value(0, 2).toString(), place);
    }
}

FOLIUM_DB_TEST_BACKENDS(FirstRecordTest);

}  // namespace
}  // namespace folium::catforms::testing
