// The MARC editor window driven headless: duplicate search over catalogue,
// pool and a Z39.50 test server, the record commands and their modes, the
// field grid's editing, and the copies.

#include "catalogue_fixture.h"

#include "cataloguing/forms/cbs_tj.h"
#include "cataloguing/forms/frm_mrcedit.h"
#include "modal_helper.h"
#include "cataloguing/forms/mrcedit_dialogs.h"

#include "common/auth/scramble.h"
#include "cataloguing/catalog_save/catalog_routines.h"
#include "common/db/guard/procedures.h"
#include "common/db/dates.h"
#include "common/db/requests.h"
#include "cataloguing/editor/field_grid.h"
#include "common/forms/testing/failing_read.h"
#include "common/platform/clock.h"
#include "common/widgets/list_reading.h"
#include "zoom/tests/server_process.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/testing/qt_printers.h"
#include "common/widgets/typed_search.h"

namespace folium::catforms::testing {
namespace {

class MrcEditTest : public CatalogueDbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    static void SetUpTestSuite() { ztest_ = new zoom::test::ZtestServer(); }
    static void TearDownTestSuite() {
        delete ztest_;
        ztest_ = nullptr;
    }

    void SetUp() override {
        CatalogueDbTest::SetUp();
        addOperator();
        session = sessionFor();
        session.maxRnt = 5;
        session.zRnt = 5;
        session.barcodeLen = 7;
        clockScope = std::make_unique<platform::ClockScope>(clock);
    }
    void TearDown() override {
        clockScope.reset();
        CatalogueDbTest::TearDown();
    }

    // The operator's server is the test server (stored with its scrambled password).
    void useServer() {
        ASSERT_TRUE(ztest_->error().isEmpty()) << ztest_->error().toStdString();
        QString plain = "secret";
        db().execute("delete from marc_server");
        db().execute("insert into marc_server (mc, ip, port, sjk, usr, pass) values (?, ?, ?, ?, ?, ?)",
                     {QStringLiteral("测试服务器"), "127.0.0.1", QString::number(ztest_->port()), "Default", "reader",
                      auth::User_jm(plain)});
        db().execute("update \"user\" set mserver = 100 where id = 4");
    }

    void addTitle(const QString& table, const QString& kzh, const QString& title, const QString& isbn,
                  const QString& marc = {}) {
        db().execute("insert into " + table + " (kzh, sm, zzmc, isbn, marc) values (?, ?, ?, ?, ?)",
                     {kzh, title, QStringLiteral("某著"), isbn, marc.isEmpty() ? QVariant() : QVariant(marc)});
    }

    void search(frm_MrcEdit& w, const QString& key, const QString& text) {
        w.CmbTj->setCurrentText(key);
        w.TxtTj->setText(text);
        w.CmdCc->click();
    }

    // Which of the mode-dependent controls are enabled, in the order of the modes table.
    static QString modeOf(frm_MrcEdit& w) {
        QString s;
        for (QWidget* c : std::initializer_list<QWidget*>{w.FraCc, w.CmdDj, w.CmdTl, w.CmdFb, w.CmdXs, w.CmdAdd, w.CmdDel,
                                                          w.CmdMdf, w.CmdSave, w.CmdCancel, w.CmdMin, w.CmbCz})
            s += (c == w.FraCc ? c->isEnabled() : !c->testAttribute(Qt::WA_ForceDisabled)) ? QLatin1Char('1')
                                                                                           : QLatin1Char('0');
        return s + (w.MarcGridLocked ? QLatin1Char('L') : QLatin1Char('-')) +
               (w.CopyGridLocked ? QLatin1Char('L') : QLatin1Char('-'));
    }

    int rowOf(frm_MrcEdit& w, const QString& tag, const QString& code, int nth = 0) {
        for (int i = 0; i < w.table().rowCount(); ++i)
            if (w.table().row(i).tag == tag && w.table().row(i).code == code && nth-- == 0) return i;
        return -1;
    }

    // A new record's worksheet holds 010 with $a (ISBN) and $d (price), one
    // after the other, where the cataloguer types them.
    void worksheet010(frm_MrcEdit& w) {
        ASSERT_GE(rowOf(w, "010", "a"), 0);
        ASSERT_EQ(rowOf(w, "010", "d"), rowOf(w, "010", "a") + 1);
        ASSERT_EQ(rowOf(w, "010", "a", 1), -1);  // one 010 field
    }

    cat::CatalogueSession session;
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 30)};
    std::unique_ptr<platform::ClockScope> clockScope;
    static inline zoom::test::ZtestServer* ztest_ = nullptr;
};

// Modes table: search frame, 多卷套录, 套录, 复本, 新书, 增加, 删除, 修改, 保存, 取消, 载入模板, location box; locks.
const QString kBrowse = "100010000010LL";
const QString kEdit = "000011101101--";
const QString kHitShown = "111110110010LL";

TEST_P(MrcEditTest, OpensOnTheDefaultTemplate) {
    frm_MrcEdit w(session, db());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Marc编目"));
    EXPECT_EQ(w.CmbTj->currentText(), "ISBN");
    EXPECT_EQ(w.MrcGrd->horizontalHeaderItem(0)->text(), QStringLiteral("字段"));
    EXPECT_EQ(w.MrcGrd->rowCount(), w.table().rowCount());
    EXPECT_GT(w.table().rowCount(), 10);
    const int title = rowOf(w, "200", "a");
    ASSERT_GE(title, 0);
    EXPECT_TRUE(w.MrcGrd->item(title, 0)->text().startsWith("200["));
    EXPECT_GT(w.MrcGrd->rowSpan(title, 0), 1);
    EXPECT_EQ(w.MrcGrd->item(0, 0)->text(), QStringLiteral("001  记录标识号"));
    EXPECT_EQ(w.FraBook->title(), QStringLiteral("书册信息 共有[0]册图书"));
    EXPECT_EQ(w.TsGrd->horizontalHeaderItem(1)->text(), QStringLiteral("条码号"));
    // Before any mode: 增加, 修改, 删除, 保存, 取消 disabled, the rest enabled.
    EXPECT_EQ(modeOf(w), "111110000011--");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
}

TEST_P(MrcEditTest, DuplicateSearchCatalogueThenPoolThenServer) {
    useServer();
    addTitle("sm", "12", QStringLiteral("红楼梦"), "7-5000-4568-9");
    addTitle("tsm", "0", QStringLiteral("红楼梦(池)"), "7-5000-4568-9");
    frm_MrcEdit w(session, db());

    search(w, "ISBN", "7-5000-4568-9");
    EXPECT_EQ(w.FraCc->title(), QStringLiteral("书目查重 [本地]检中[1]条书目"));
    EXPECT_TRUE(w.FromCatalogue);
    EXPECT_EQ(w.table().row(rowOf(w, "200", "a")).data, QStringLiteral("红楼梦"));
    EXPECT_EQ(w.table().row(rowOf(w, "801", "b")).data, "Folium");
    EXPECT_EQ(session.curKzh, 12);
    EXPECT_EQ(modeOf(w), kHitShown);

    db().execute("delete from sm");
    search(w, "ISBN", "7-5000-4568-9");
    EXPECT_EQ(w.FraCc->title(), QStringLiteral("书目查重 [本地]检中[1]条书目"));
    EXPECT_FALSE(w.FromCatalogue);
    EXPECT_EQ(w.table().row(rowOf(w, "200", "a")).data, QStringLiteral("红楼梦(池)"));
    EXPECT_EQ(session.curKzh, 0);

    // Nothing local: the test server finds 7 records for this ISBN, 5 are fetched into the pool.
    db().execute("delete from tsm");
    search(w, "ISBN", "7-5000-4568-9");
    EXPECT_EQ(w.FraCc->title(), QStringLiteral("书目查重 [测试服务器] 检中[7]条书目"));
    EXPECT_EQ(w.BibGrd->rowCount(), 5);
    EXPECT_EQ(count("select count(*) from tsm where kzh = '0' and zch = '0' and bkcnt = 0"), 5);
    EXPECT_FALSE(w.FromCatalogue);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();

    // A term the server does not find, and nothing local: a new record starts.
    search(w, QStringLiteral("题名"), "0");
    EXPECT_EQ(w.FraCc->title(), QStringLiteral("书目查重 [测试服务器] 检中[0]条书目"));
    EXPECT_EQ(w.EditState, "xs");
    EXPECT_EQ(w.table().row(0).data, QStringLiteral("自动生成"));
}

// A catalogue that cannot be searched is not a catalogue without the title: the
// check says why and stops, its hit list marked as not read, and no new record
// starts that would catalogue the title a second time.
TEST_P(MrcEditTest, ACatalogueThatCannotBeSearchedStartsNoNewRecord) {
    addTitle("sm", "12", QStringLiteral("红楼梦"), "7-5000-4568-9");
    frm_MrcEdit w(session, db());
    search(w, QStringLiteral("题名"), QStringLiteral("红楼梦"));
    ASSERT_EQ(w.BibGrd->item(0, 1)->text(), QStringLiteral("红楼梦"));
    {
        ui::testing::TableAway away(db(), "sm");
        search(w, QStringLiteral("题名"), QStringLiteral("红楼梦"));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().startsWith("Find in SM Error:")) << dialogs.messages().first().toStdString();
        EXPECT_NE(w.EditState, "xs");
        EXPECT_TRUE(ui::markedNotRead(*w.BibGrd));
        EXPECT_TRUE(!w.BibGrd->item(0, 1) || w.BibGrd->item(0, 1)->text().isEmpty());  // not the hit before
        EXPECT_EQ(count("select count(*) from tsm"), 0);
    }
    search(w, QStringLiteral("题名"), QStringLiteral("红楼梦"));
    EXPECT_FALSE(ui::markedNotRead(*w.BibGrd));
    EXPECT_EQ(w.BibGrd->item(0, 1)->text(), QStringLiteral("红楼梦"));
    EXPECT_EQ(dialogs.messages().size(), 1);
}

// A NUL typed (or pasted) into the search text is refused before anything is
// searched: no hit is shown and no new record starts.
TEST_P(MrcEditTest, ATypedNulIsRefusedBeforeTheSearch) {
    addTitle("sm", "12", QStringLiteral("红楼梦"), "7-5000-4568-9");
    frm_MrcEdit w(session, db());
    const QString typed = QStringLiteral("红楼") + QChar(0) + QStringLiteral("梦");
    search(w, QStringLiteral("题名"), typed);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("输入的内容中含有空字符（NUL），请删除后重新输入！")}));
    EXPECT_EQ(w.FraCc->title(), QStringLiteral("书目查重"));
    EXPECT_FALSE(w.hits().isOpen());
    EXPECT_EQ(w.EditState, "");
    EXPECT_EQ(w.TxtTj->text(), typed);
}

TEST_P(MrcEditTest, TheSearchBoxTakesNoMoreThanTheKeysColumnHolds) {
    frm_MrcEdit w(session, db());
    const std::pair<const char*, int> keys[] = {{"ISBN", 50},   {"题名", 500},   {"著者", 500},
                                                {"丛书名", 500}, {"分类号", 50}, {"入库日期", 32767}};
    for (const auto& [key, width] : keys) {
        w.CmbTj->setCurrentText(QString::fromUtf8(key));
        EXPECT_EQ(folium::ui::characterLimit(w.TxtTj), width) << key;
    }
    // The longest title the box takes finds its record.
    const QString title = QString(300, u'红') + QString(200, u'梦');
    addTitle("sm", "12", title, "7-5000-4568-9");
    search(w, QStringLiteral("题名"), title + QStringLiteral("梦"));
    EXPECT_EQ(w.TxtTj->text(), title);
    EXPECT_EQ(w.FraCc->title(), QStringLiteral("书目查重 [本地]检中[1]条书目"));
}

TEST_P(MrcEditTest, NoServerAndNoHitStartsANewRecord) {
    frm_MrcEdit w(session, db());
    search(w, QStringLiteral("题名"), QStringLiteral("无此书"));
    EXPECT_EQ(w.EditState, "xs");
    EXPECT_EQ(modeOf(w), "000011101101--");
    struct Case { const char* tag; const char* code; QString data; };
    for (const Case& c : {Case{"001", "", QStringLiteral("自动生成")}, Case{"101", "a", "chi"},
                          Case{"210", "d", "2004"}, Case{"215", "a", "0"}, Case{"215", "d", QStringLiteral("32开")},
                          Case{"690", "v", "4"}, Case{"801", "a", "CN"}, Case{"801", "b", "Folium"},
                          Case{"801", "c", "2026-12-13"}, Case{"005", "", "20261213103000.0"}, Case{"200", "a", ""}}) {
        SCOPED_TRACE(std::string(c.tag) + c.code);
        const int r = rowOf(w, c.tag, c.code);
        ASSERT_GE(r, 0);
        EXPECT_EQ(w.table().row(r).data, c.data);
        EXPECT_EQ(w.MrcGrd->item(r, 2)->text(), c.data);
    }
}

// 取消 on a new record that no search found: the copies added to it leave the
// grid with the recordset, not only the recordset.
TEST_P(MrcEditTest, CancelWithoutAHitEmptiesTheCopiesGrid) {
    db().execute("update \"user\" set zdtm = 1, tmh1 = '0000001', tmh2 = '0000100', tmh3 = '0000010' where id = 4");
    frm_MrcEdit w(session, db());
    search(w, QStringLiteral("题名"), QStringLiteral("无此书"));
    ASSERT_EQ(w.EditState, "xs");
    ASSERT_TRUE(w.hits().isOpen());
    w.Txtsl->setText("3");
    w.CmbCz_KeyPress();
    ASSERT_EQ(w.TsGrd->rowCount(), 3);
    w.CmdCancel_Click();
    EXPECT_EQ(w.copies().recordCount(), 0);
    EXPECT_EQ(w.TsGrd->rowCount(), 1);
    EXPECT_EQ(w.TsGrd->item(0, 1), nullptr);
    EXPECT_EQ(w.FraBook->title(), QStringLiteral("书册信息 共有[0]册图书"));
    EXPECT_EQ(modeOf(w), kBrowse);
}

// The MARC editor's copy cells: an emptied cell keeps its value, a price that
// is no amount is refused with "类型不匹配", and deleting a copy asks with the
// information icon.
TEST_P(MrcEditTest, CopyCellCommitsAndDeletionQuestion) {
    addTitle("sm", "12", QStringLiteral("红楼梦"), "7-111-45678-5");
    db().execute("insert into scxx (kzh, tmh, zt) values ('12', '0000001', '馆藏')");
    frm_MrcEdit w(session, db());
    search(w, "ISBN", "45678");
    w.CmdFb_Click();
    session.autoBarcode = false;
    w.Txtsl->setText("1");
    w.CmbCz_KeyPress();
    ASSERT_EQ(w.copies().recordCount(), 2);
    ASSERT_TRUE(w.TxtEd->isVisibleTo(&w));
    w.TxtEd->setText("0000005");
    w.TxtEd_LostFocus();
    const QString price = w.TsGrd->item(1, 4)->text();
    struct Case { int column; const char* typed; QString shown; QStringList messages; };
    const Case cases[] = {
        {1, "", "0000005", {}},
        {2, "3", "3", {}},
        {2, "", "3", {}},
        {4, "", price, {}},
        {4, "abc", price, {QStringLiteral("类型不匹配")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.typed);
        dialogs.clear();
        w.TsGrd_Click(2, c.column);
        ASSERT_TRUE(w.TxtEd->isVisibleTo(&w));
        w.TxtEd->setText(QString::fromUtf8(c.typed));
        w.TxtEd_LostFocus();
        EXPECT_EQ(w.TsGrd->item(1, c.column)->text(), c.shown);
        EXPECT_EQ(dialogs.messages(), c.messages);
    }
    EXPECT_EQ(w.copies().value(1).toString(), "0000005");
    dialogs.clear();
    dialogs.answer(ui::Button::No);
    w.CmdDel_Click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("您确认要删除图书[0000005]吗？")}));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Information);
    EXPECT_EQ(w.copies().recordCount(), 2);
}

TEST_P(MrcEditTest, CommandsSetStatesAndModes) {
    addTitle("sm", "12", QStringLiteral("红楼梦"), "7-5000-4568-9");
    db().execute("insert into scxx (kzh, tmh, zt) values ('12', '0000001', '馆藏')");
    frm_MrcEdit w(session, db());
    search(w, "ISBN", "4568");
    EXPECT_EQ(w.EditState, "");
    EXPECT_EQ(modeOf(w), kHitShown);
    EXPECT_EQ(w.copies().recordCount(), 1);

    struct Step { const char* name; void (frm_MrcEdit::*command)(); QString state; QString mode; int copies; };
    const Step steps[] = {
        {"复本", &frm_MrcEdit::CmdFb_Click, "fb", kEdit, 1},
        {"取消", &frm_MrcEdit::CmdCancel_Click, "fb", kHitShown, 1},
        {"修改 keeps fb", &frm_MrcEdit::CmdMdf_Click, "fb", kEdit, 1},
        {"取消", &frm_MrcEdit::CmdCancel_Click, "fb", kHitShown, 1},
        {"多卷套录", &frm_MrcEdit::CmdDj_Click, "dj", kEdit, 0},
        {"取消", &frm_MrcEdit::CmdCancel_Click, "dj", kHitShown, 1},
        {"套录", &frm_MrcEdit::CmdTl_Click, "tl", kEdit, 0},
        {"取消", &frm_MrcEdit::CmdCancel_Click, "tl", kHitShown, 1},
        {"新书", &frm_MrcEdit::CmdXs_Click, "xs", kEdit, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        (w.*s.command)();
        EXPECT_EQ(w.EditState, s.state);
        EXPECT_EQ(modeOf(w), s.mode);
        EXPECT_EQ(w.copies().recordCount(), s.copies);
    }
    EXPECT_EQ(session.curKzh, 0);

    // 修改 right after a search: "xg".
    w.CmdCancel_Click();
    search(w, "ISBN", "4568");
    w.CmdMdf_Click();
    EXPECT_EQ(w.EditState, "xg");
    EXPECT_EQ(modeOf(w), kEdit);
    w.CmdCancel_Click();
    w.CmdFb_Click();
    EXPECT_EQ(session.curKzh, 12);
    w.CmdCancel_Click();
    // Browse mode: no cell editor opens.
    w.MrcGrd_Click(rowOf(w, "200", "a") + 1, 2);
    EXPECT_FALSE(w.Vtxt->isVisible());
    EXPECT_EQ(modeOf(w), kHitShown);
}

TEST_P(MrcEditTest, DeletingAHitOrACopy) {
    addTitle("tsm", "0", QStringLiteral("甲书"), "7-5000-4568-9");
    addTitle("tsm", "0", QStringLiteral("乙书"), "7-5000-4568-9");
    frm_MrcEdit w(session, db());
    w.show();
    search(w, "ISBN", "4568");
    ASSERT_EQ(w.hits().recordCount(), 2);
    // Ctrl+Down in the search box shows the next hit, Ctrl+Up the one before; not past either end.
    QTest::keyClick(w.TxtTj, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w.table().row(rowOf(w, "200", "a")).data, QStringLiteral("乙书"));
    QTest::keyClick(w.TxtTj, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w.BibGrd->currentRow(), 1);
    QTest::keyClick(w.TxtTj, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w.table().row(rowOf(w, "200", "a")).data, QStringLiteral("甲书"));
    EXPECT_EQ(w.BibGrd->toolTip(), QStringLiteral("甲书  某著"));

    // While a new record is edited the listed hit is not deleted.
    w.CmdXs_Click();
    w.CmdDel_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(count("select count(*) from tsm"), 2);
    w.CmdCancel_Click();

    dialogs.answer(ui::Button::No);
    w.CmdDel_Click();
    EXPECT_EQ(count("select count(*) from tsm"), 2);
    dialogs.answer(ui::Button::Yes);
    w.CmdDel_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("您确认要删除这条书目吗？"), QStringLiteral("您确认要删除这条书目吗？")}));
    EXPECT_EQ(count("select count(*) from tsm"), 1);
    EXPECT_EQ(w.hits().recordCount(), 1);
    EXPECT_EQ(modeOf(w), kBrowse);

    // A catalogue hit with a lent copy: two questions, the copy leaves only the recordset.
    dialogs.clear();
    addTitle("sm", "12", QStringLiteral("红楼梦"), "7-111-45678-5");
    db().execute("insert into scxx (kzh, tmh, zt) values ('12', '0000001', '借出')");
    search(w, "ISBN", "45678");
    dialogs.answer(ui::Button::Yes);
    dialogs.answer(ui::Button::Yes);
    w.CmdDel_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("您确认要删除图书[0000001]吗？"),
                                                QStringLiteral("图书[0000001]状态为[借出]您确认要删除吗？")}));
    EXPECT_EQ(w.copies().recordCount(), 0);
    EXPECT_EQ(count("select count(*) from scxx"), 1);
    EXPECT_EQ(count("select count(*) from sm"), 1);

    // 复本 with a typed barcode, then that copy deleted: the barcode leaves the list of new barcodes.
    session.autoBarcode = false;
    w.CmdFb_Click();
    w.Txtsl->setText("1");
    w.CmbCz_KeyPress();
    ASSERT_EQ(w.copies().recordCount(), 2);
    w.TxtEd->setText("0000009");
    w.TxtEd_LostFocus();
    using P = QPair<QString, QString>;
    EXPECT_EQ(w.chkbk.pairs(), QList<P>({{"0", ""}, {"2", "0000009"}}));
    w.TsGrd_Click(2, 2);
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    w.CmdDel_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("您确认要删除图书[0000009]吗？")}));
    EXPECT_EQ(w.copies().recordCount(), 1);
    EXPECT_EQ(w.chkbk.pairs(), QList<P>({{"0", ""}}));
    EXPECT_FALSE(w.CmdDel->isEnabled());
}

TEST_P(MrcEditTest, CopiesFromTheOperatorsRange) {
    db().execute("update \"user\" set zdtm = 1, tmh1 = '0000001', tmh2 = '0000100', tmh3 = '0000010' where id = 4");
    frm_MrcEdit w(session, db());
    w.CmdXs_Click();
    worksheet010(w);
    w.table().row(rowOf(w, "010", "d")).data = "CNY25.00";
    w.Txtsl->setText("3");
    w.CmbCz->setCurrentText(QStringLiteral("二楼"));
    w.CmbCz_KeyPress();
    ASSERT_EQ(w.copies().recordCount(), 3);
    EXPECT_EQ(w.FraBook->title(), QStringLiteral("书册信息 共有[3]册图书"));
    QStringList barcodes;
    for (int r = 0; r < 3; ++r) {
        barcodes << w.TsGrd->item(r, 1)->text();
        EXPECT_EQ(w.copies().valueAt(r, 8).toString(), QStringLiteral("馆藏"));
        EXPECT_EQ(w.copies().valueAt(r, 3).toString(), QStringLiteral("二楼"));
        EXPECT_EQ(w.TsGrd->item(r, 4)->text(), "25.00");
        EXPECT_EQ(w.TsGrd->item(r, 6)->text(), QStringLiteral("王编目"));
    }
    EXPECT_EQ(barcodes, QStringList({"0000011", "0000012", "0000013"}));
    using P = QPair<QString, QString>;
    EXPECT_EQ(w.chkbk.pairs(), QList<P>({{"0", ""}, {"1", "0000011"}, {"2", "0000012"}, {"3", "0000013"}}));
    EXPECT_EQ(count("select count(*) from scxx"), 0);  // pending until the save

    // 增加 continues from the barcode in memory.
    w.CmdAdd_Click();
    EXPECT_EQ(w.TsGrd->item(3, 1)->text(), "0000014");

    // A quantity of 0 is refused.
    w.Txtsl->setText("0");
    w.CmbCz_KeyPress();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("图书数量错误，请重新输入!"));
    EXPECT_EQ(w.copies().recordCount(), 4);
}

// Three copies with two numbers left in the range: the last number comes with
// the used-up message, the third copy gets no number, and the message is told once.
TEST_P(MrcEditTest, ARangeUsedUpIsToldOnce) {
    db().execute("update \"user\" set zdtm = 1, tmh1 = '0000001', tmh2 = '0000012', tmh3 = '0000010' where id = 4");
    frm_MrcEdit w(session, db());
    w.CmdXs_Click();
    w.Txtsl->setText("3");
    w.CmbCz_KeyPress();
    ASSERT_EQ(w.copies().recordCount(), 3);
    QStringList barcodes;
    for (int r = 0; r < 3; ++r) barcodes << w.TsGrd->item(r, 1)->text();
    EXPECT_EQ(barcodes, QStringList({"0000011", "0000012", ""}));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("当前设置的条码号已用完，请重新设置！")});
}

TEST_P(MrcEditTest, CtrlTNumbersBarcodesAndFillsDown) {
    for (int step : {1, -1}) {
        SCOPED_TRACE(step);
        session.barcodeStep = step;
        db().execute("update \"user\" set zdtm = 0 where id = 4");
        frm_MrcEdit w(session, db());
        w.CmdXs_Click();
        w.Txtsl->setText("5");
        w.CmbCz_KeyPress();  // automatic barcodes off: five empty barcodes, the first cell open
        ASSERT_EQ(w.copies().recordCount(), 5);
        EXPECT_TRUE(w.TxtEd->isVisibleTo(&w));
        w.TxtEd->setText("004560");
        w.TxtEd_FillDown();
        QStringList below;
        for (int r = 1; r < 5; ++r) below << w.TsGrd->item(r, 1)->text();
        EXPECT_EQ(below, step > 0 ? QStringList({"004561", "004562", "004563", "004564"})
                                  : QStringList({"004559", "004558", "004557", "004556"}));
        EXPECT_EQ(w.copies().valueAt(4, 1).toString(), step > 0 ? "004564" : "004556");
        EXPECT_EQ(w.chkbk.barcodes().size(), 4);
        w.TxtEd_LostFocus();
        EXPECT_EQ(w.copies().valueAt(0, 1).toString(), "004560");
        EXPECT_EQ(w.chkbk.barcodes().size(), 5);

        // The volume column fills down the same text.
        w.TsGrd_Click(2, 2);
        w.TxtEd->setText(QStringLiteral("上册"));
        w.TxtEd_FillDown();
        EXPECT_EQ(w.copies().valueAt(4, 2).toString(), QStringLiteral("上册"));
        EXPECT_EQ(w.copies().valueAt(0, 2).toString(), "");
        // A price typed as an amount is held as cents and shown with two places.
        w.TxtEd_LostFocus();
        w.TsGrd_Click(2, 4);
        w.TxtEd->setText(QStringLiteral("30.5"));
        w.TxtEd_FillDown();
        w.TxtEd_LostFocus();
        EXPECT_EQ(w.copies().valueAt(1, 4).toLongLong(), 3050);
        EXPECT_EQ(w.copies().valueAt(4, 4).toLongLong(), 3050);
        EXPECT_EQ(w.TsGrd->item(1, 4)->text(), "30.50");
        EXPECT_EQ(w.TsGrd->item(4, 4)->text(), "30.50");
        EXPECT_EQ(w.TsGrd->item(0, 4)->text(), "0.00");
        // Columns 操作员 and 入库日期 open no editor.
        w.TxtEd_LostFocus();
        w.TsGrd_Click(1, 6);
        EXPECT_FALSE(w.TxtEd->isVisibleTo(&w));
        EXPECT_FALSE(w.CmbEd->isVisibleTo(&w));
    }
}

TEST_P(MrcEditTest, ValueListCellStoresTheCode) {
    frm_MrcEdit w(session, db());
    w.CmdXs_Click();
    const int r = rowOf(w, "101", "a");
    w.table().row(r).subfieldValueList = QStringLiteral("1=中文&2=英文&");
    w.MrcGrd_Click(r + 1, 2);
    ASSERT_TRUE(w.Vlst->isVisibleTo(&w));
    ASSERT_EQ(w.Vlst->count(), 2);
    EXPECT_EQ(w.Vlst->itemText(1), QStringLiteral("2=英文"));
    w.Vlst_Choose(1);
    w.Vlst_LostFocus();
    EXPECT_EQ(w.table().row(r).data, "2");
    EXPECT_EQ(w.MrcGrd->item(r, 2)->text(), "2");

    w.table().row(r).subfieldValueList = "a&b";
    w.MrcGrd_Click(r + 1, 2);
    EXPECT_EQ(w.Vlst->count(), 1);
    w.Vlst_LostFocus();

    // 001 opens read-only.
    w.MrcGrd_Click(1, 2);
    EXPECT_TRUE(w.Vtxt->isReadOnly());
    w.Vtxt_LostFocus();
}

TEST_P(MrcEditTest, IsbnCommitFillsThePublisherOrOpensTheForm) {
    db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values (?, ?, ?)",
                 {"7-5000-", QStringLiteral("中国戏剧出版社"), QStringLiteral("北京")});
    frm_MrcEdit w(session, db());
    w.CmdXs_Click();
    worksheet010(w);
    const int isbn = rowOf(w, "010", "a");
    auto type = [&](const QString& text) {
        w.MrcGrd_Click(isbn + 1, 2);
        w.Vtxt->setText(text);
        w.Vtxt_LostFocus();
    };
    type("7-5000-4568-9");
    EXPECT_EQ(w.table().row(rowOf(w, "210", "c")).data, QStringLiteral("中国戏剧出版社"));
    EXPECT_EQ(w.MrcGrd->item(rowOf(w, "210", "a"), 2)->text(), QStringLiteral("北京"));
    EXPECT_EQ(w.table().row(isbn).data, "7-5000-4568-9");
    EXPECT_TRUE(dialogs.messages().isEmpty());

    type("7-5000-4568-5");
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("ISBN错误，请检查！")}));
    EXPECT_EQ(w.table().row(isbn).data, "7-5000-4568-5");

    QString opened;
    w.runPublisherForm = [&](cbs_tj& entry) { opened = entry.boxText(0); };
    dialogs.clear();
    type("7-111-45678-5");
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("无法转换出版社信息，请在出版社管理中添加记录!")}));
    EXPECT_EQ(opened, "7-111-");
    EXPECT_EQ(session.publisherMode, "ADD");
    // The text is committed to the table as well as to the grid; the form stored no
    // publisher, so the former one stays.
    EXPECT_EQ(w.table().row(isbn).data, "7-111-45678-5");
    EXPECT_EQ(w.MrcGrd->item(isbn, 2)->text(), "7-111-45678-5");
    EXPECT_EQ(w.table().row(rowOf(w, "210", "c")).data, QStringLiteral("中国戏剧出版社"));
    EXPECT_FALSE(w.Vtxt->isVisibleTo(&w));

    // Without a replacement the publisher entry form opens with the prefix in its ISBN box.
    w.runPublisherForm = nullptr;
    QString form, box;
    whenModalOpens([&](QWidget* modal) {
        if (auto* entry = qobject_cast<cbs_tj*>(modal)) {
            form = entry->objectName();
            box = entry->boxText(0);
        }
    });
    type("7-111-45678-5");  // unchanged: no commit runs
    EXPECT_TRUE(form.isEmpty());
    type("7-111-45679-3");
    EXPECT_EQ(form, "cbs_tj");
    EXPECT_EQ(box, "7-111-");
}

TEST_P(MrcEditTest, FetchedRepeatedFieldsStayApartThroughEditing) {
    // A pool record with two adjacent 701 and three 606 fields.
    marc::MarcFieldTable source;
    auto row = [](const char* tag, const char* code, const QString& data, bool start) {
        marc::MarcRow r;
        r.tag = tag;
        r.code = code;
        r.data = data;
        r.indicators = marc::isControlTag(r.tag) ? QString() : QStringLiteral(" 0");
        r.fieldStart = start;
        return r;
    };
    source.setRows({row("001", "", "x", true), row("200", "a", QStringLiteral("红楼梦"), true),
                    row("606", "a", QStringLiteral("甲"), true), row("606", "a", QStringLiteral("乙"), true),
                    row("606", "a", QStringLiteral("丙"), true), row("701", "a", QStringLiteral("张三"), true),
                    row("701", "a", QStringLiteral("李四"), true)});
    marc::Leader leader;
    addTitle("tsm", "0", QStringLiteral("红楼梦"), "7-5000-4568-9", source.MakeMarcRecord(leader));

    frm_MrcEdit w(session, db());
    search(w, QStringLiteral("题名"), QStringLiteral("红楼梦"));
    w.CmdTl_Click();
    EXPECT_EQ(w.EditState, "tl");
    // A subfield appended to the second 701, one 606 deleted.
    w.setMarcCell(rowOf(w, "701", "a", 1) + 1, 1);
    w.ListAddable(false);
    ASSERT_TRUE(w.mrclst->isVisibleTo(&w));
    const int four = w.mrclst->row(w.mrclst->findItems("4 ", Qt::MatchStartsWith).value(0));
    ASSERT_GE(four, 0);
    w.mrclst_Click(four);
    w.setMarcCell(rowOf(w, "606", "a", 1) + 1, 1);
    w.delsub_Click();

    // The grid: caption cells per field, the second 701 spanning its two rows.
    QStringList captions;
    for (int r = 0; r < w.MrcGrd->rowCount(); r += std::max(1, w.MrcGrd->rowSpan(r, 0)))
        captions << w.MrcGrd->item(r, 0)->text().left(3);
    EXPECT_EQ(captions, QStringList({"001", "200", "606", "606", "701", "701"}));
    EXPECT_EQ(w.MrcGrd->rowSpan(rowOf(w, "701", "a", 1), 0), 2);
    // The record built from the table.
    marc::Leader built;
    const QString record = w.table().MakeMarcRecord(built);
    marc::MarcFieldTable back;
    ASSERT_EQ(back.LoadMarcRecord(record, built), "");
    QStringList tags;
    for (const auto& e : back.directory()) tags << e.tag;
    EXPECT_EQ(tags, QStringList({"001", "200", "606", "606", "701", "701"}));
    EXPECT_EQ(marc::MarcGetField(record, QStringLiteral("606"), QStringLiteral("a")), QStringLiteral("甲"));

    // Indicators set on the second 606 stay with that field.
    struct Hooks {
        ~Hooks() { marcEditorDialogs() = {}; }
    } reset;
    QString asked;
    marcEditorDialogs().indicators = [&](QWidget*, const QString& caption, const QString& value) {
        asked = caption + "|" + value;
        return std::optional<QString>("1 ");
    };
    const int second = rowOf(w, "606", "a", 1);
    w.setMarcCell(second + 1, 0);
    w.insflag_Click();
    EXPECT_EQ(asked, QStringLiteral("606 论题名称主题| 0"));
    EXPECT_EQ(w.table().row(second).indicators, "1 ");
    EXPECT_EQ(w.table().row(second - 1).indicators, " 0");
    EXPECT_EQ(w.MrcGrd->item(second, 0)->text(), QStringLiteral("606[1 ] 论题名称主题"));

    // The record view shows the record built from the table, read back into it.
    QString viewed;
    marcEditorDialogs().viewRecord = [&](QWidget*, const QString& text) { viewed = text; };
    w.ViewMarc_Click();
    EXPECT_TRUE(marc::IsMarc(viewed));
    EXPECT_EQ(marc::MarcGetField(viewed, QStringLiteral("200"), QStringLiteral("a")), QStringLiteral("红楼梦"));
    EXPECT_EQ(w.table().row(rowOf(w, "606", "a", 1)).indicators, "1 ");
}

// 插入字段, 追加字段, 插入子字段 and 追加子字段 as the operator runs them from the
// grid's pop-up menus: the list of what may be added opens at the current row,
// and the item clicked there is added before (insert) or after (append) the
// current field or subfield. Each command is run from the column the other
// menu belongs to, too: a field command adds a field, a subfield command a subfield.
TEST_P(MrcEditTest, PopUpMenuCommandsAddTheChosenFieldOrSubfield) {
    frm_MrcEdit w(session, db());
    w.show();
    w.CmdXs->click();
    struct Case {
        QAction* action;
        int column;  // the current cell's column when the command comes
        bool field;
        bool insert;
    };
    for (const Case& c : {Case{w.ist, 0, true, true}, Case{w.zjf, 0, true, false}, Case{w.instsub, 1, false, true},
                          Case{w.zjzzd, 1, false, false}, Case{w.zjf, 1, true, false}, Case{w.zjzzd, 0, false, false}}) {
        SCOPED_TRACE(c.action->text().toStdString() + " in column " + std::to_string(c.column));
        const int row = rowOf(w, "200", "a");
        ASSERT_GE(row, 0);
        const auto [first, last] = editor::FieldRange(w.table(), row);
        const int rows = w.table().rowCount();
        w.setMarcCell(row + 1, c.column);
        c.action->trigger();
        ASSERT_TRUE(w.mrclst->isVisibleTo(&w));
        ASSERT_GT(w.mrclst->count(), 0);
        const QString chosen = w.mrclst->item(0)->text();
        QTest::mouseClick(w.mrclst->viewport(), Qt::LeftButton, {},
                          w.mrclst->visualItemRect(w.mrclst->item(0)).center());
        EXPECT_FALSE(w.mrclst->isVisibleTo(&w));
        ASSERT_EQ(w.table().rowCount(), rows + 1);
        EXPECT_EQ(w.MrcGrd->rowCount(), rows + 1);
        const int at = c.field ? (c.insert ? first : last + 1) : (c.insert ? row : row + 1);
        const marc::MarcRow& added = w.table().row(at);
        if (c.field) {
            EXPECT_EQ(added.tag, chosen.left(3));
            EXPECT_TRUE(w.MrcGrd->item(at, 0)->text().startsWith(chosen.left(3)));
        } else {
            EXPECT_EQ(added.tag, "200");
            EXPECT_EQ(added.code, chosen.left(1));
            EXPECT_TRUE(w.MrcGrd->item(at, 1)->text().startsWith(chosen.left(1)));
        }
    }
}

TEST_P(MrcEditTest, OperatorTemplateStoredAndLoaded) {
    frm_MrcEdit w(session, db());
    const int rows = w.table().rowCount();
    w.CmdMout_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("模板保存成功！")}));
    // Fewer rows on screen than in the template: loaded without a question.
    w.setMarcCell(rowOf(w, "200", "a") + 1, 0);
    w.delfld_Click();
    EXPECT_LT(w.table().rowCount(), rows);
    w.CmdMin_Click();
    EXPECT_EQ(w.table().rowCount(), rows);
    EXPECT_EQ(w.table().row(rowOf(w, "200", "a")).fieldName, QStringLiteral("题名与责任说明"));
    EXPECT_EQ(dialogs.messages().size(), 1);

    // A shorter template asks first; No leaves the table.
    db().execute("update \"user\" set mrcmb = ? where id = 4", {QStringLiteral("000") + "001" + QChar(0x1E) + QChar(0x1F)});
    dialogs.answer(ui::Button::No);
    w.CmdMin_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("要导入的MARC模板字段比现有字段少，您确认要导入吗？"));
    EXPECT_EQ(w.table().rowCount(), rows);
    dialogs.answer(ui::Button::Yes);
    w.CmdMin_Click();
    EXPECT_EQ(w.table().rowCount(), 1);
    EXPECT_EQ(w.table().row(0).tag, "001");
}

TEST_P(MrcEditTest, KeysOfTheBoxesAndCellEditors) {
    frm_MrcEdit w(session, db());
    // The search box: capitals for ISBN, Enter searches (nothing found: a new record).
    w.CmbTj->setCurrentText("ISBN");
    QTest::keyClicks(w.TxtTj, "7-5000-0009-x");
    EXPECT_EQ(w.TxtTj->text(), "7-5000-0009-X");
    QTest::keyClick(w.TxtTj, Qt::Key_Return);
    EXPECT_EQ(w.EditState, "xs");

    // The quantity box takes digits only.
    w.Txtsl->clear();
    QTest::keyClicks(w.Txtsl, "1a2");
    EXPECT_EQ(w.Txtsl->text(), "12");

    // 010$d takes digits, "." and "/"; Enter makes a price of them and moves down.
    worksheet010(w);
    const int price = rowOf(w, "010", "d");
    w.MrcGrd_Click(price + 1, 2);
    w.Vtxt->clear();
    QTest::keyClicks(w.Vtxt, "25.5/2x");
    EXPECT_EQ(w.Vtxt->text(), "25.5/2");
    QTest::keyClick(w.Vtxt, Qt::Key_Return);
    EXPECT_EQ(w.table().row(price).data, "12.75");
    EXPECT_EQ(w.MrcGrd->currentRow(), price + 1);
    EXPECT_TRUE(w.Vtxt->isVisibleTo(&w));
    // Up goes back to the row above.
    QTest::keyClick(w.Vtxt, Qt::Key_Up);
    EXPECT_EQ(w.MrcGrd->currentRow(), price);
    w.Vtxt_LostFocus();

    // The barcode cell takes digits; Enter moves down a row.
    db().execute("update \"user\" set zdtm = 0 where id = 4");
    w.Txtsl->setText("2");
    session.autoBarcode = false;
    w.CmbCz_KeyPress();
    ASSERT_TRUE(w.TxtEd->isVisibleTo(&w));
    w.TxtEd->clear();
    QTest::keyClicks(w.TxtEd, "12a3");
    EXPECT_EQ(w.TxtEd->text(), "123");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    EXPECT_EQ(w.copies().valueAt(0, 1).toString(), "123");
    EXPECT_EQ(w.TsGrd->currentRow(), 1);
    QTest::keyClicks(w.TxtEd, "124");
    QTest::keyClick(w.TxtEd, Qt::Key_Up);
    EXPECT_EQ(w.copies().valueAt(1, 1).toString(), "124");
    EXPECT_EQ(w.TsGrd->currentRow(), 0);

}

TEST_P(MrcEditTest, PinyinOfTheSubfieldA) {
    db().execute("insert into zzhm (hz, zzm, py) values (?, ?, ?)", {QStringLiteral("语"), "1", " yu "});
    db().execute("insert into zzhm (hz, zzm, py) values (?, ?, ?)", {QStringLiteral("言"), "2", "yan"});
    frm_MrcEdit w(session, db());
    w.CmdXs_Click();
    const int title = rowOf(w, "200", "a");
    w.table().row(title).data = QStringLiteral("C语言");
    marc::MarcRow pinyin = w.table().row(title);
    pinyin.code = "A";
    pinyin.data.clear();
    pinyin.fieldStart = false;
    w.table().insertRow(title + 1, pinyin);
    w.ShowMarcGrid();
    w.setMarcCell(title + 2, 1);
    w.scpy_Click();
    EXPECT_EQ(w.table().row(title + 1).data, "C Yu Yan");
    w.table().row(title).data = QStringLiteral("C语文");
    w.scpy_Click();
    EXPECT_EQ(w.table().row(title + 1).data, QStringLiteral("C Yu文"));
}

TEST_P(MrcEditTest, ClickingAnotherCellCommitsTheOpenEditor) {
    frm_MrcEdit w(session, db());
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.CmdXs_Click();
    const int title = rowOf(w, "200", "a");
    const int author = rowOf(w, "200", "f");
    auto click = [&](int row) {
        const QRect cell = w.MrcGrd->visualItemRect(w.MrcGrd->item(row, 2));
        QTest::mouseClick(w.MrcGrd->viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(title);
    ASSERT_TRUE(w.Vtxt->isVisible());
    ASSERT_TRUE(w.Vtxt->hasFocus());
    QTest::keyClicks(w.Vtxt, " Hong lou meng ");
    click(author);
    EXPECT_EQ(w.table().row(title).data, "Hong lou meng");
    EXPECT_EQ(w.MrcGrd->item(title, 2)->text(), "Hong lou meng");
    EXPECT_TRUE(w.Vtxt->isVisible());
    EXPECT_EQ(w.MrcGrd->currentRow(), author);
    // Leaving for the search box commits too.
    QTest::keyClicks(w.Vtxt, "Cao Xueqin");
    w.Txtjc->setFocus();
    EXPECT_EQ(w.table().row(author).data, "Cao Xueqin");
    EXPECT_FALSE(w.Vtxt->isVisible());
    // Esc, in a cell editor or elsewhere, keeps the window and the record.
    click(title);
    QTest::keyClick(w.Vtxt, Qt::Key_Escape);
    QTest::keyClick(w.Txtjc, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.table().row(title).data, "Hong lou meng");
}

// ---- the save ----------------------------------------------------------------

// The road of one title: a new record from the default template with two
// copies from the operator's range, saved, edited and saved again, then
// given another class.
TEST_P(MrcEditTest, SaveANewTitleWithItsCopiesThenEditIt) {
    catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
    db().execute("update \"user\" set zdtm = 1, tmh1 = '0000001', tmh2 = '0000100', tmh3 = '0000010' where id = 4");
    db().execute("insert into sm (kzh, flh, zch) values ('7', 'TP311', '4')");
    frm_MrcEdit w(session, db());
    w.CmdXs_Click();
    worksheet010(w);
    auto set = [&](const char* tag, const char* code, const QString& value) {
        const int r = rowOf(w, tag, code);
        ASSERT_GE(r, 0) << tag << code;
        w.table().row(r).data = value;
    };
    set("010", "a", "7-5000-4568-9");
    set("010", "d", "CNY25.00");
    set("200", "a", QStringLiteral("数据库原理"));
    set("200", "f", QStringLiteral("张三著"));
    set("690", "a", "TP311");
    set("100", "a", "20261213d2004    em y0chiy0121    ea");
    w.ShowMarcGrid();
    w.Txtsl->setText("2");
    w.CmbCz_KeyPress();
    ASSERT_EQ(w.copies().recordCount(), 2);

    w.CmdSave_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toUtf8().constData();
    const db::ResultTable row = db().select("select kzh, zch, bkcnt, marc, sm from sm where kzh = '8'");
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, 1).toString(), "5");
    EXPECT_EQ(row.value(0, 2).toInt(), 2);
    const QString text = row.value(0, 3).toString();
    EXPECT_EQ(marc::MarcGetField(text, u"001", u""), "8");
    EXPECT_EQ(marc::MarcGetField(text, u"005", u""), "20261213103000.0");
    const db::ResultTable copies = db().select("select tmh, kzh, zt from scxx order by tmh");
    ASSERT_EQ(copies.rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(copies.value(r, 0).toString(), QStringLiteral("000001%1").arg(r + 1));
        EXPECT_EQ(copies.value(r, 1).toString(), "8");
        EXPECT_EQ(copies.value(r, 2).toString(), QStringLiteral("馆藏"));
    }
    EXPECT_EQ(db().scalar("select tmh3 from \"user\" where id = 4").toString(), "0000012");
    EXPECT_EQ(w.EditState, "xg");
    EXPECT_TRUE(w.FromCatalogue);
    EXPECT_EQ(modeOf(w).right(2), "LL");
    ASSERT_EQ(w.hits().recordCount(), 1);
    EXPECT_EQ(w.hits().value(0).toString(), "8");

    // Edited and saved again: the same row and call number.
    w.CmdMdf_Click();
    set("200", "a", QStringLiteral("数据库原理（第二版）"));
    w.CmdSave_Click();
    EXPECT_EQ(count("select count(*) from sm"), 2);
    EXPECT_EQ(db().scalar("select zch from sm where kzh = '8'").toString(), "5");
    EXPECT_EQ(db().scalar("select sm from sm where kzh = '8'").toString(), QStringLiteral("数据库原理（第二版）"));

    // Another class number: a new sequence number of that class.
    w.CmdMdf_Click();
    set("690", "a", "TP312");
    w.CmdSave_Click();
    EXPECT_EQ(count("select count(*) from sm"), 2);
    EXPECT_EQ(db().scalar("select zch from sm where kzh = '8'").toString(), "1");
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toUtf8().constData();
}

// A record is named from the field definitions read once a tag: showing its hit,
// and a 保存 refused for another workstation's change that reads it anew, send as
// many statements for a record of 400 rows of its own as for one of 4.
TEST_P(MrcEditTest, AReadingOfARecordSendsAsManyStatementsWhateverItsRows) {
    catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
    const auto open = [&](frm_MrcEdit& w) {
        search(w, QStringLiteral("题名"), QStringLiteral("目录"));
        w.CmdMdf_Click();
    };
    struct Sent {
        qint64 shown = 0, readAnew = 0;
    };
    const auto reading = [&](int rows) {
        db().execute("delete from sm");
        {
            frm_MrcEdit first(session, db());
            first.CmdXs_Click();
            for (const auto& [tag, code, value] : {std::tuple{"200", "a", "目录"}, {"200", "f", "某编"}, {"690", "a", "Z8"},
                                                   {"100", "a", "20261213d2004    em y0chiy0121    ea"}})
                first.table().row(rowOf(first, tag, code)).data = QString::fromUtf8(value);
            for (int i = 0; i < rows; ++i) {
                marc::MarcRow r;
                r.tag = i % 4 < 2 ? QStringLiteral("606") : QStringLiteral("701");
                r.code = i % 2 == 0 ? QStringLiteral("a") : i % 4 < 2 ? QStringLiteral("x") : QStringLiteral("c");
                r.indicators = QStringLiteral(" 0");
                r.data = QString::number(i);
                r.fieldStart = i % 2 == 0;
                first.table().insertRow(first.table().rowCount(), r);
            }
            first.CmdSave_Click();
        }
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        Sent sent;
        frm_MrcEdit w(session, db());
        const qint64 beforeShown = db::requestsSent();
        open(w);
        sent.shown = db::requestsSent() - beforeShown;
        EXPECT_EQ(w.table().row(w.table().rowCount() - 1).subfieldName, QStringLiteral("名称附加"));

        std::unique_ptr<db::Database> another = testDatabase().openAnother();
        frm_MrcEdit theirs(session, *another);
        open(theirs);
        theirs.table().row(rowOf(theirs, "200", "f")).data = QStringLiteral("某编乙");
        theirs.CmdSave_Click();
        w.table().row(w.table().rowCount() - 1).data += QStringLiteral("甲");
        dialogs.clear();
        const qint64 beforeSave = db::requestsSent();
        w.CmdSave_Click();
        sent.readAnew = db::requestsSent() - beforeSave;
        EXPECT_TRUE(dialogs.messages().value(0).contains(QStringLiteral("已被其他工作站修改")))
            << dialogs.messages().join("|").toStdString();
        EXPECT_EQ(w.table().row(rowOf(w, "200", "f")).data, QStringLiteral("某编乙"));
        EXPECT_EQ(w.table().row(w.table().rowCount() - 1).subfieldName, QStringLiteral("名称附加"));
        dialogs.clear();
        return sent;
    };
    reading(4);  // the connection's first statements prepared
    const Sent few = reading(4);
    const Sent many = reading(400);
    EXPECT_EQ(many.shown, few.shown);
    EXPECT_EQ(many.readAnew, few.readAnew);
}

TEST_P(MrcEditTest, ABadBarcodeStopsTheSaveAtItsCell) {
    catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
    db().execute("update \"user\" set zdtm = 1, tmh1 = '0000001', tmh2 = '0000100', tmh3 = '0000010' where id = 4");
    frm_MrcEdit w(session, db());
    w.show();
    w.CmdXs_Click();
    w.table().row(rowOf(w, "200", "a")).data = QStringLiteral("书名");
    w.table().row(rowOf(w, "200", "f")).data = QStringLiteral("著者");
    w.table().row(rowOf(w, "690", "a")).data = "I24";
    w.table().row(rowOf(w, "100", "a")).data = "20261213d2004    em y0chiy0121    ea";
    w.Txtsl->setText("2");
    w.CmbCz_KeyPress();
    w.copies().setPosition(1);
    w.copies().setValue("tmh", "000012");
    w.CmdSave_Click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("图书条码号[000012]错误！")});
    // The record is written with its copies or not at all: still a new record.
    EXPECT_EQ(count("select count(*) from sm"), 0);
    EXPECT_EQ(count("select count(*) from scxx"), 0);
    EXPECT_EQ(w.TsGrd->currentRow(), 1);
    EXPECT_EQ(w.TsGrd->currentColumn(), 1);
    EXPECT_TRUE(w.TxtEd->isVisible());
    EXPECT_EQ(w.EditState, "xs");
    EXPECT_EQ(w.table().row(0).data, QStringLiteral("自动生成"));

    // Mended, one more added: every copy is stored under the saved record,
    // none under "0".
    w.TxtEd->setText("0000012");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    EXPECT_EQ(w.copies().valueAt(1, 1).toString(), "0000012");
    w.CmdAdd_Click();
    w.CmdSave_Click();
    EXPECT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join("|").toUtf8().constData();
    const QString kzh = db().scalar("select kzh from sm").toString();
    EXPECT_EQ(count("select count(*) from scxx where kzh=?", {kzh}), 3);
    EXPECT_EQ(count("select count(*) from scxx where kzh='0' or kzh is null"), 0);
}

// A copy left under "0" (by an older version) is no new record's copy.
TEST_P(MrcEditTest, ANewRecordListsOnlyItsOwnCopies) {
    catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
    db::testing::writeNamingNothing(db(), "insert into scxx (kzh, tmh, zt) values ('0', '0000001', '馆藏')");
    frm_MrcEdit w(session, db());
    EXPECT_EQ(w.copies().recordCount(), 0);
    w.CmdXs_Click();
    EXPECT_EQ(w.copies().recordCount(), 0);
    w.table().row(rowOf(w, "200", "a")).data = QStringLiteral("书名");
    w.table().row(rowOf(w, "200", "f")).data = QStringLiteral("著者");
    w.table().row(rowOf(w, "690", "a")).data = "I24";
    w.table().row(rowOf(w, "100", "a")).data = "20261213d2004    em y0chiy0121    ea";
    w.CmdSave_Click();
    EXPECT_EQ(count("select count(*) from scxx where kzh='0'"), 1);  // not adopted
}

FOLIUM_DB_TEST_BACKENDS(MrcEditTest);

}  // namespace
}  // namespace folium::catforms::testing
