// The simple cataloguing editor driven headless: the template grid and its
// editors, a new book from search to save, the copies with Ctrl+T and the
// checks of their barcodes, deleting, and what the MARC editor shows of a
// title catalogued here.

#include "zubo_fixture.h"

#include "cataloguing/zubo/frm_smpedit.h"

#include "cataloguing/forms/cbs_tj.h"
#include "cataloguing/forms/frm_fzfl.h"
#include "cataloguing/zubo/bm_gcml.h"
#include "cataloguing/zubo/bm_pjqd.h"
#include "cataloguing/zubo/frm_fltj.h"
#include "cataloguing/zubo/frm_tmdy.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/forms/frm_mrcedit.h"
#include "cataloguing/forms/mrcedit_dialogs.h"
#include "common/db/guard/procedures.h"
#include "common/forms/testing/column_texts.h"
#include "common/forms/testing/failing_read.h"
#include "common/isbn/isbn.h"
#include "common/money/money.h"
#include "common/platform/clock.h"
#include "common/testing/qt_printers.h"
#include "common/widgets/typed_search.h"
#include "common/testing/wait_until.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace folium::zubo::testing {
namespace {

class SimpleEditorTest : public ZuboDbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    void SetUp() override {
        ZuboDbTest::SetUp();
        catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
        isbn::registerIsbnRoutines(db::ProcedureRegistry::instance());
        addOperator();
        session = sessionFor();
        session.maxRnt = 5;
        session.zRnt = 5;
        session.barcodeLen = 7;
        db().execute("update \"user\" set zdtm = 0 where id = 4");  // barcodes typed
        clockScope = std::make_unique<platform::ClockScope>(clock);
    }
    void TearDown() override {
        clockScope.reset();
        ZuboDbTest::TearDown();
    }

    // Opens the row's editor, types the text and presses Enter.
    static void type(frm_SmpEdit& w, int row, const QString& text) {
        w.MrcGrd_Click(row, 1);
        ASSERT_TRUE(w.Vtxt->isVisible()) << row;
        w.Vtxt->setText(text);
        QTest::keyClick(w.Vtxt, Qt::Key_Return);
    }
    static QString cell(frm_SmpEdit& w, int row) { return w.MrcGrd->item(row - 1, 1)->text(); }
    static QString copyCell(frm_SmpEdit& w, int row, int column) { return w.TsGrd->item(row - 1, column)->text(); }

    // A new book found nowhere: 题名 searched, the template filled by typing.
    void newBook(frm_SmpEdit& w, int copies) {
        w.CmbTj->setCurrentText(QStringLiteral("题名"));
        w.TxtTj->setText(QStringLiteral("围城"));
        w.CmdCc->click();
        ASSERT_EQ(w.EditState, "xs");
        EXPECT_EQ(cell(w, 1), QStringLiteral("围城"));  // carried into the cell, the editor open on it
        ASSERT_TRUE(w.Vtxt->isVisible());
        QTest::keyClick(w.Vtxt, Qt::Key_Return);
        type(w, 2, QStringLiteral("钱钟书"));
        type(w, 4, "10/4");
        EXPECT_EQ(cell(w, 4), "2.50");
        type(w, 17, "I246");
        w.Txtsl->setText(QString::number(copies));
        w.CmbCz->setCurrentText(QStringLiteral("二楼"));
        w.CmbCz_KeyPress();
    }

    cat::CatalogueSession session;
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 30, 5)};
    std::unique_ptr<platform::ClockScope> clockScope;
};

TEST_P(SimpleEditorTest, TheTemplateGridAndItsEditors) {
    db().execute("update para set yz = null");
    db().execute("insert into para (yz) values ('chi')");
    db().execute("insert into para (yz) values ('eng')");
    frm_SmpEdit w(session, db());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("简单编目---带*标记的为必填项"));
    EXPECT_EQ(w.CmbTj->currentText(), "ISBN");
    EXPECT_EQ(w.CmbTj->count(), 8);
    EXPECT_EQ(w.MrcGrd->rowCount(), 23);
    EXPECT_EQ(w.MrcGrd->horizontalHeaderItem(0)->text(), QStringLiteral("类　别"));
    EXPECT_EQ(w.MrcGrd->horizontalHeaderItem(1)->text(), QStringLiteral("数　据"));
    EXPECT_EQ(w.MrcGrd->item(0, 0)->text(), QStringLiteral("*题名"));  // grid row n is template row n
    EXPECT_EQ(w.MrcGrd->item(22, 0)->text(), QStringLiteral("编目日期"));
    for (QPushButton* b : {w.CmdAdd, w.CmdMdf, w.CmdDel, w.CmdSave, w.CmdCancel}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w.Browsing);
    EXPECT_FALSE(w.GridLocked);  // editable before any mode, though nothing can be saved

    w.MrcGrd_Click(1, 0);  // a caption opens nothing
    EXPECT_FALSE(w.Vtxt->isVisible());
    w.MrcGrd_Click(5, 1);  // 语种 has a list
    ASSERT_TRUE(w.Vlst->isVisible());
    EXPECT_EQ(w.Vlst->count(), 2);
    EXPECT_EQ(w.Vlst->currentText(), "chi");
    struct Case {
        int row;
        bool readOnly;
        QString tip;
    };
    const QString automatic = QStringLiteral("此字段值自动生成，不可修改！");
    for (const Case& c : {Case{23, true, automatic}, Case{22, true, automatic},
                          Case{17, false, QStringLiteral("按组合键 Ctrl + F 启动计算机辅助分类程序！")},
                          Case{1, false, ""}}) {
        w.MrcGrd_Click(c.row, 1);
        ASSERT_TRUE(w.Vtxt->isVisible()) << c.row;
        EXPECT_FALSE(w.Vlst->isVisible());
        EXPECT_EQ(w.Vtxt->isReadOnly(), c.readOnly) << c.row;
        EXPECT_EQ(w.Vtxt->toolTip(), c.tip) << c.row;
    }
    // Letters never reach the price; the ISBN is upper-cased.
    w.MrcGrd_Click(4, 1);
    w.Vtxt->clear();
    QTest::keyClicks(w.Vtxt, "1a2/");
    EXPECT_EQ(w.Vtxt->text(), "12/");
    w.MrcGrd_Click(3, 1);
    QTest::keyClicks(w.Vtxt, "x");
    EXPECT_EQ(w.Vtxt->text(), "X");
    w.Vtxt->clear();
    // Browse mode: no editor.
    w.SetBrowseMode();
    w.ShowMarcGrid();
    w.MrcGrd_Click(1, 1);
    EXPECT_FALSE(w.Vtxt->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
}

TEST_P(SimpleEditorTest, ANewBookFromSearchToSave) {
    db().execute("insert into sm (kzh, flh, zch) values ('7', 'I246', '4')");
    db().execute("insert into fzfl (jb, jbsm, ej, ejsm, mx, mxsm) values ('I', ?, 'I24', ?, 'I246', ?)",
                 {QStringLiteral("文学"), QStringLiteral("中国文学"), QStringLiteral("现代小说")});
    frm_SmpEdit w(session, db());
    w.show();
    newBook(w, 5);
    EXPECT_EQ(cell(w, 18), "5");  // 种次号 from the class
    EXPECT_EQ(cell(w, 21), QStringLiteral("现代小说"));
    ASSERT_EQ(w.copies().recordCount(), 5);
    EXPECT_EQ(copyCell(w, 1, 4), "2.50");
    EXPECT_EQ(w.copies().valueAt(0, 4).toLongLong(), 250);  // whole cents
    EXPECT_EQ(copyCell(w, 3, 3), QStringLiteral("二楼"));
    // The barcode editor is open on the first new copy: Ctrl+T numbers the rest.
    ASSERT_TRUE(w.TxtEd->isVisible());
    w.TxtEd->setText("0001000");
    QTest::keyClick(w.TxtEd, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    QStringList barcodes;
    for (int r = 1; r <= 5; ++r) barcodes << copyCell(w, r, 1);
    EXPECT_EQ(barcodes, QStringList({"0001000", "0001001", "0001002", "0001003", "0001004"}));
    // A changed price reaches every pending copy.
    type(w, 4, "36");
    EXPECT_EQ(copyCell(w, 5, 4), "36.00");

    w.CmdSave->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(w.EditState, "xg");
    EXPECT_TRUE(w.Browsing);
    EXPECT_EQ(count("select count(*) from sm where kzh = '8'"), 1);
    const db::ResultTable row =
        db().select("select zch, bkcnt, jg, zzmc, czy, flh, ztc, bc, marc from sm where kzh = '8'");
    EXPECT_EQ(row.value(0, 0).toString(), "5");
    EXPECT_EQ(row.value(0, 1).toInt(), 5);
    EXPECT_EQ(row.value(0, 2).toLongLong(), 3600);
    EXPECT_EQ(row.value(0, 4).toString(), QStringLiteral("王编目"));
    EXPECT_EQ(row.value(0, 7).toString(), QStringLiteral("第一版"));
    const QString text = row.value(0, 8).toString();
    EXPECT_EQ(marc::MarcGetField(text, u"001", u""), "8");
    EXPECT_EQ(marc::MarcGetField(text, u"005", u""), "20261213103005.0");
    EXPECT_EQ(marc::MarcGetField(text, u"801", u"a"), "CN");
    EXPECT_EQ(count("select count(*) from scxx where kzh = '8' and jg = 3600 and zt = '馆藏'"), 5);

    // The MARC editor reads the same fields from the record.
    catforms::frm_MrcEdit marcEditor(session, db());
    marcEditor.CmbTj->setCurrentText(QStringLiteral("题名"));
    marcEditor.TxtTj->setText(QStringLiteral("围城"));
    marcEditor.CmdCc->click();
    ASSERT_TRUE(marcEditor.FromCatalogue);
    const simple::FieldTemplate& f = w.fields();
    for (int r = 1; r <= simple::kLastTemplateRow; ++r) {
        const simple::TemplateRow& source = f[r];
        if (!source.numericTag() || source.value.isEmpty() || source.tag == u"801") continue;
        QString shown;
        for (const marc::MarcRow& m : marcEditor.table().rows())
            if (m.tag == source.tag && m.code == source.code) shown = m.data;
        EXPECT_EQ(shown, source.value) << source.caption.toStdString();
    }

    // Saved again without leaving edit mode: the same row.
    w.BibGrd_Click();
    w.CmdMdf_Click();
    type(w, 16, QStringLiteral("附注"));
    w.CmdSave->click();
    EXPECT_EQ(count("select count(*) from sm"), 2);
    EXPECT_EQ(db().scalar("select fz from sm where kzh = '8'").toString(), QStringLiteral("附注"));
}

// A save the database fails, at the record or at its copies, is told once in the
// words the other windows give a failed save, nothing stored; the save goes
// through once the table is back.
TEST_P(SimpleEditorTest, ASaveTheDatabaseFailsIsToldInChinese) {
    frm_SmpEdit w(session, db());
    w.show();
    newBook(w, 1);
    w.TxtEd->setText("0001000");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    for (const char* table : {"sm", "scxx"}) {
        SCOPED_TRACE(table);
        dialogs.clear();
        {
            ui::testing::TableAway away(db(), QString::fromLatin1(table));
            w.CmdSave->click();
        }
        ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join("|").toStdString();
        EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("保存书目错误："))) << dialogs.messages().first().toStdString();
        EXPECT_TRUE(dialogs.messages().first().contains(QString::fromLatin1(table))) << dialogs.messages().first().toStdString();
        EXPECT_EQ(w.EditState, "xs");
        EXPECT_EQ(count("select count(*) from sm"), 0);
        EXPECT_EQ(count("select count(*) from scxx"), 0);
    }
    dialogs.clear();
    w.CmdSave->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(count("select count(*) from scxx"), 1);
}

// The ISBN shown is the ISBN stored, for a new library's first book whose
// publisher prefix is not in the table yet: the publisher form opened for it
// stores the publisher (the record takes it and its place) or is closed (the
// ISBN is stored without one); an ISBN first typed with a wrong check character
// and then corrected is stored as corrected.
TEST_P(SimpleEditorTest, TheIsbnShownIsTheIsbnStored) {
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
    int barcode = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from scxx");
        db().execute("delete from sm");
        db().execute("delete from chuban");
        frm_SmpEdit w(session, db());
        w.show();
        newBook(w, 1);
        ASSERT_TRUE(w.TxtEd->isVisible());
        w.TxtEd->setText(QStringLiteral("000%1").arg(++barcode));
        QTest::keyClick(w.TxtEd, Qt::Key_Return);
        QStringList opened;
        w.runPublisherForm = [&](catforms::cbs_tj& form) {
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
        for (const QString& typed : c.typed) type(w, simple::kRowIsbn, typed);
        EXPECT_EQ(dialogs.messages(), c.says);
        EXPECT_EQ(opened, QStringList{"7-5000-"});
        EXPECT_EQ(cell(w, simple::kRowIsbn), "7-5000-4568-9");
        const QString publisher = c.entered ? QStringLiteral("中国戏剧出版社") : QString();
        const QString place = c.entered ? QStringLiteral("北京") : QString();
        EXPECT_EQ(cell(w, 7), publisher);
        EXPECT_EQ(cell(w, 6), place);

        dialogs.clear();
        w.CmdSave->click();
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
        const db::ResultTable row = db().select("select isbn, cbs, cbd, marc from sm");
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.value(0, 0).toString(), "7-5000-4568-9");
        EXPECT_EQ(row.value(0, 1).toString(), publisher);
        EXPECT_EQ(row.value(0, 2).toString(), place);
        EXPECT_EQ(marc::MarcGetField(row.value(0, 3).toString(), u"010", u"a"), "7-5000-4568-9");
    }
}

// The duplicate check's hits whole where the list has room (the blank its last
// column stretches over counts), as the shown window draws them.
TEST_P(SimpleEditorTest, TheDuplicateChecksHitsShowWhole) {
    db().execute("insert into sm (kzh, sm, zzmc, isbn, flh) values ('7', ?, ?, '7-04-019581-2', 'I246')",
                 {QStringLiteral("围城"), QStringLiteral("钱钟书")});
    frm_SmpEdit w(session, db());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.CmbTj->setCurrentText(QStringLiteral("题名"));
    w.TxtTj->setText(QStringLiteral("围城"));
    w.CmdCc->click();
    ASSERT_EQ(w.BibGrd->rowCount(), 1);
    (void)folium::testing::waitUntil([&] { return ui::testing::cutTexts(*w.BibGrd).isEmpty(); });
    EXPECT_EQ(ui::testing::cutTexts(*w.BibGrd), QStringList());
    if (const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !folder.isEmpty())
        w.grab().save(QDir(folder).filePath(QStringLiteral("frm_smpedit_duplicates_whole.png")));
}

// A NUL typed into the search text is refused before anything is searched:
// no new record starts.
TEST_P(SimpleEditorTest, ATypedNulIsRefusedBeforeTheSearch) {
    frm_SmpEdit w(session, db());
    w.CmbTj->setCurrentText(QStringLiteral("题名"));
    w.TxtTj->setText(QStringLiteral("围") + QChar(0) + QStringLiteral("城"));
    QTest::keyClick(w.TxtTj, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("输入的内容中含有空字符（NUL），请删除后重新输入！")}));
    EXPECT_EQ(w.EditState, "");
    EXPECT_FALSE(w.hits().isOpen());
    EXPECT_EQ(w.FraCc->title(), QStringLiteral("书目查重"));
}

// The simple editor's copy cells: an emptied barcode or volume is stored, an
// emptied price is not, a price that is no amount is refused with
// "TXTED LOST:类型不匹配", and deleting a copy asks with the question icon.
TEST_P(SimpleEditorTest, CopyCellCommitsAndDeletionQuestion) {
    db().execute("insert into sm (kzh, sm, zzmc, isbn) values ('3', ?, ?, '7-111-45678-5')",
                 {QStringLiteral("馆藏书"), QStringLiteral("某著")});
    db().execute("insert into scxx (kzh, tmh, zt) values ('3', '0000001', '馆藏')");
    frm_SmpEdit w(session, db());
    w.CmbTj->setCurrentText("ISBN");
    w.TxtTj->setText("45678");
    w.CmdCc->click();
    w.CmdFb_Click();
    w.Txtsl->setText("1");
    w.CmbCz_KeyPress();
    ASSERT_EQ(w.copies().recordCount(), 2);
    ASSERT_TRUE(w.TxtEd->isVisibleTo(&w));
    w.TxtEd->setText("0000005");
    w.TxtEd_LostFocus();
    const QString price = copyCell(w, 2, 4);
    struct Case { int column; const char* typed; QString shown; QStringList messages; };
    const Case cases[] = {
        {1, "", "", {}},
        {2, "3", "3", {}},
        {2, "", "", {}},
        {4, "", price, {}},
        {4, "abc", price, {QStringLiteral("TXTED LOST:类型不匹配")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " " + c.typed);
        dialogs.clear();
        w.TsGrd_Click(2, c.column);
        ASSERT_TRUE(w.TxtEd->isVisibleTo(&w));
        w.TxtEd->setText(QString::fromUtf8(c.typed));
        w.TxtEd_LostFocus();
        EXPECT_EQ(copyCell(w, 2, c.column), c.shown);
        EXPECT_EQ(dialogs.messages(), c.messages);
    }
    EXPECT_EQ(w.copies().value(1).toString(), "");
    dialogs.clear();
    dialogs.answer(ui::Button::No);
    w.CmdDel_Click();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("您确认要删除图书[]吗？")}));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Question);
    EXPECT_EQ(w.copies().recordCount(), 2);
}

TEST_P(SimpleEditorTest, BarcodesDownwardsAndFaultyCopies) {
    session.barcodeStep = -1;
    db().execute("insert into scxx (tmh) values ('0000997')");  // a copy of no title
    frm_SmpEdit w(session, db());
    w.show();
    newBook(w, 5);
    w.TxtEd->setText("0001000");
    QTest::keyClick(w.TxtEd, Qt::Key_T, Qt::ControlModifier);
    QStringList barcodes;
    for (int r = 2; r <= 5; ++r) barcodes << copyCell(w, r, 1);
    EXPECT_EQ(barcodes, QStringList({"0000999", "0000998", "0000997", "0000996"}));
    QTest::keyClick(w.TxtEd, Qt::Key_Return);

    // One already in the catalogue's copies: nothing is written, the copies wait.
    w.CmdSave->click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("图书条码号[0000997]重复！")}));
    EXPECT_EQ(w.EditState, "xs");
    EXPECT_FALSE(w.Browsing);
    EXPECT_EQ(count("select count(*) from sm"), 0);
    EXPECT_EQ(count("select count(*) from scxx"), 1);
    ASSERT_TRUE(w.TxtEd->isVisible());
    EXPECT_EQ(w.TsGrd->currentRow(), 3);

    // A barcode of the wrong length, then two equal ones.
    dialogs.clear();
    w.TxtEd->setText("12345");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    w.CmdSave->click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("图书条码号[12345]错误！")}));
    w.TxtEd->setText("0000999");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    dialogs.clear();
    w.CmdSave->click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("图书条码号[0000999]重复！")}));
    EXPECT_EQ(w.TsGrd->currentRow(), 3);
    w.TxtEd->setText("0000990");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    dialogs.clear();
    w.CmdSave->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(count("select count(*) from sm"), 1);  // one row, written with its copies
    EXPECT_EQ(count("select count(*) from scxx"), 6);
}

// A copy row whose barcode was typed only after a refused save is stored with
// the record, never under "0", and another workstation's new book never lists it.
TEST_P(SimpleEditorTest, PendingCopiesBelongToTheirRecordOnly) {
    frm_SmpEdit w(session, db());
    w.show();
    w.CmbTj->setCurrentText(QStringLiteral("题名"));
    w.TxtTj->setText(QStringLiteral("围城"));
    w.CmdCc->click();
    ASSERT_EQ(w.EditState, "xs");
    QTest::keyClick(w.Vtxt, Qt::Key_Return);
    type(w, 2, QStringLiteral("钱钟书"));
    type(w, 4, "39");
    type(w, 17, "I246");
    w.CmdAdd->click();  // one copy, no barcode yet
    ASSERT_EQ(w.copies().recordCount(), 1);
    w.CmdSave->click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("图书条码号[]错误！")}));
    EXPECT_EQ(count("select count(*) from sm"), 0);
    EXPECT_EQ(count("select count(*) from scxx"), 0);

    // The barcode typed into that row, then a second copy added and numbered.
    ASSERT_TRUE(w.TxtEd->isVisible());
    w.TxtEd->setText("0000001");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    w.CmdAdd->click();
    ASSERT_EQ(w.copies().recordCount(), 2);
    w.TsGrd_Click(2, 1);
    w.TxtEd->setText("0000002");
    QTest::keyClick(w.TxtEd, Qt::Key_Return);
    dialogs.clear();
    w.CmdSave->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    const QString kzh = db().scalar("select kzh from sm").toString();
    ASSERT_FALSE(kzh.isEmpty());
    EXPECT_EQ(count("select count(*) from scxx where kzh=? and jg=3900", {kzh}), 2);
    EXPECT_EQ(count("select count(*) from scxx where kzh='0' or kzh is null"), 0);

    // Another workstation: a row an older version left under "0" is no copy of its new book.
    std::unique_ptr<db::Database> other = testDatabase().openAnother();
    db::testing::writeNamingNothing(*other, "insert into scxx (kzh, tmh, jg, zt) values ('0', '0000009', 2900, ?)",
                                    {QStringLiteral("馆藏")});
    cat::CatalogueSession second = session;
    frm_SmpEdit b(second, *other);
    b.show();
    b.CmdXs_Click();
    EXPECT_EQ(b.copies().recordCount(), 0);
    type(b, 2, QStringLiteral("某著"));
    type(b, 1, QStringLiteral("另一本书"));
    type(b, 17, "I247");
    b.CmdSave->click();
    EXPECT_EQ(count("select count(*) from scxx where kzh='0' and jg=2900"), 1);  // not adopted
    EXPECT_EQ(count("select count(*) from scxx where kzh=?", {kzh}), 2);
}

TEST_P(SimpleEditorTest, DeletingPoolHitsAndRecordsWithCopies) {
    db().execute("insert into tsm (kzh, sm, zzmc, isbn) values ('0', ?, ?, '7-5000-4568-9')",
                 {QStringLiteral("池中书"), QStringLiteral("某著")});
    db().execute("insert into sm (kzh, sm, zzmc, isbn) values ('3', ?, ?, '7-111-45678-5')",
                 {QStringLiteral("馆藏书"), QStringLiteral("某著")});
    db().execute("insert into scxx (kzh, tmh, zt) values ('3', '0000001', '馆藏')");
    frm_SmpEdit w(session, db());
    w.show();
    w.CmbTj->setCurrentText("ISBN");
    w.TxtTj->setText("4568");
    w.CmdCc->click();
    ASSERT_FALSE(w.FromCatalogue);
    EXPECT_EQ(cell(w, 1), QStringLiteral("池中书"));
    EXPECT_EQ(w.fields()[simple::kRowControl].value, "0");
    dialogs.answer(ui::Button::Yes);
    w.CmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("您确认要删除这条书目吗？")}));
    EXPECT_EQ(count("select count(*) from tsm"), 0);
    EXPECT_EQ(cell(w, 2), QStringLiteral("不详"));  // the defaults again
    EXPECT_TRUE(w.Browsing);

    dialogs.clear();
    w.TxtTj->setText("45678");
    w.CmdCc->click();
    ASSERT_TRUE(w.FromCatalogue);
    EXPECT_EQ(w.copies().recordCount(), 1);
    w.CmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("书目[馆藏书]下还有[1]册图书，不能删除！")}));
    EXPECT_EQ(count("select count(*) from sm"), 1);
}

// Which of the mode-dependent controls are enabled: search frame, 多卷套录,
// 套录, 复本, 新书, 增加, 删除, 修改, 保存, 取消, location box; then the flags.
QString modeOf(frm_SmpEdit& w) {
    QString s;
    for (QWidget* c : std::initializer_list<QWidget*>{w.FraCc, w.CmdDj, w.CmdTl, w.CmdFb, w.CmdXs, w.CmdAdd, w.CmdDel,
                                                      w.CmdMdf, w.CmdSave, w.CmdCancel, w.CmbCz})
        s += (c == w.FraCc ? c->isEnabled() : !c->testAttribute(Qt::WA_ForceDisabled)) ? QLatin1Char('1')
                                                                                       : QLatin1Char('0');
    return s + (w.GridLocked ? QLatin1Char('L') : QLatin1Char('-')) + (w.Browsing ? QLatin1Char('B') : QLatin1Char('-'));
}

TEST_P(SimpleEditorTest, CommandsStatesAndDerivedValues) {
    db().execute("insert into sm (kzh, sm, zzmc, isbn, flh, zch, ztc) values ('12', ?, ?, '7-5000-4568-9', 'I246', '3', ?)",
                 {QStringLiteral("红楼梦"), QStringLiteral("曹雪芹"), QStringLiteral("旧主题")});
    db().execute("insert into sm (kzh, flh, zch) values ('13', 'I247', '8')");
    db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values ('7-02-', ?, ?)",
                 {QStringLiteral("人民文学出版社"), QStringLiteral("北京")});
    frm_SmpEdit w(session, db());
    w.show();
    w.CmbTj->setCurrentText("ISBN");
    w.TxtTj->setText("4568");
    w.CmdCc->click();
    const QString hitShown = "11111011000LB", edit = "00001110111--";
    EXPECT_EQ(modeOf(w), hitShown);
    EXPECT_TRUE(w.FromCatalogue);
    EXPECT_EQ(session.curKzh, 12);
    EXPECT_EQ(cell(w, 18), "3");

    struct Step {
        const char* name;
        void (frm_SmpEdit::*command)();
        QString state;
        QString mode;
    };
    const Step steps[] = {
        {"复本", &frm_SmpEdit::CmdFb_Click, "fb", edit},       {"取消", &frm_SmpEdit::CmdCancel_Click, "fb", hitShown},
        {"多卷套录", &frm_SmpEdit::CmdDj_Click, "dj", edit},   {"取消", &frm_SmpEdit::CmdCancel_Click, "dj", hitShown},
        {"套录", &frm_SmpEdit::CmdTl_Click, "tl", edit},       {"取消", &frm_SmpEdit::CmdCancel_Click, "tl", hitShown},
        {"修改 keeps tl", &frm_SmpEdit::CmdMdf_Click, "tl", edit},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        (w.*s.command)();
        EXPECT_EQ(w.EditState, s.state);
        EXPECT_EQ(modeOf(w), s.mode);
    }
    w.CmdCancel_Click();

    // In 复本 a changed class number keeps the call number; in 修改 it draws a new one.
    w.CmdFb_Click();
    type(w, 17, "I247");
    EXPECT_EQ(cell(w, 18), "3");
    EXPECT_EQ(cell(w, 21), QStringLiteral("旧主题"));
    w.CmdCancel_Click();
    w.CmdCc->click();  // a new search clears the state: 修改 is "xg"
    w.CmdMdf_Click();
    EXPECT_EQ(w.EditState, "xg");
    type(w, 17, "I246");  // passed over unchanged
    EXPECT_EQ(cell(w, 18), "3");
    type(w, 17, "I247");
    EXPECT_EQ(cell(w, 18), "9");

    // Ctrl+F: the picked class number stays in the row and gives its call number.
    auto& picker = catforms::marcEditorDialogs().classPicker;
    const auto kept = picker;
    QString started;
    picker = [&started](QWidget*, const QString& classNo) -> std::optional<QString> {
        started = classNo;
        return QStringLiteral("I246");
    };
    w.MrcGrd_Click(17, 1);
    QTest::keyClick(w.Vtxt, Qt::Key_F, Qt::ControlModifier);
    picker = kept;
    EXPECT_EQ(started, "I247");
    EXPECT_EQ(w.fields()[simple::kRowClass].value, "I246");
    EXPECT_EQ(cell(w, 18), "4");
    EXPECT_TRUE(w.Vtxt->isVisible());
    EXPECT_EQ(w.Vtxt->text(), "I246");

    // The ISBN: hyphenated, its publisher and place filled in; an unknown
    // prefix opens the publisher form, and the ISBN is committed once it closes
    // (closed without a publisher: the former publisher stays).
    type(w, 3, "9787020002207");
    EXPECT_EQ(cell(w, 3), "7-02-000220-X");
    EXPECT_EQ(w.fields()[simple::kRowIsbn].value, "7-02-000220-X");
    EXPECT_EQ(cell(w, 7), QStringLiteral("人民文学出版社"));
    EXPECT_EQ(cell(w, 6), QStringLiteral("北京"));
    QString opened;
    w.runPublisherForm = [&opened](catforms::cbs_tj& form) { opened = form.boxText(0); };
    dialogs.clear();
    type(w, 3, "7-5000-4568-9");
    EXPECT_EQ(opened, "7-5000-");
    EXPECT_EQ(dialogs.messages(), QStringList({QStringLiteral("无法转换出版社信息，请在出版社管理中添加记录!")}));
    EXPECT_EQ(cell(w, 3), "7-5000-4568-9");
    EXPECT_EQ(w.fields()[simple::kRowIsbn].value, "7-5000-4568-9");
    EXPECT_EQ(cell(w, 7), QStringLiteral("人民文学出版社"));
    EXPECT_EQ(session.publisherMode, "ADD");

    // 取消 after 新书 without hits: the defaults in browse mode.
    frm_SmpEdit fresh(session, db());
    fresh.show();
    fresh.CmdXs_Click();
    type(fresh, 1, QStringLiteral("草稿"));
    fresh.CmdCancel_Click();
    EXPECT_EQ(cell(fresh, 1), "");
    EXPECT_EQ(cell(fresh, 2), QStringLiteral("不详"));
    EXPECT_TRUE(fresh.Browsing);
}

// Every box of the program whose text is looked for in a column takes no more
// than the column holds: the simple editor's class number (its sequence number
// read from the catalogue's class numbers), and the class and location boxes of
// the lists and the class picker. Values only written keep Qt's own limit; a
// class an older record holds beyond the width is not cut by opening it.
TEST_P(SimpleEditorTest, TheBoxesThatSearchTakeNoMoreThanTheirColumnsHold) {
    frm_SmpEdit w(session, db());
    w.show();
    const std::pair<int, int> rows[] = {{simple::kRowClass, 50},  // sm.flh
                                        {simple::kRowTitle, 32767}, {simple::kRowIsbn, 32767},
                                        {simple::kRowAuthor, 32767}, {simple::kRowSubject, 32767}};
    for (const auto& [row, width] : rows) {
        w.MrcGrd_Click(row, 1);
        ASSERT_TRUE(w.Vtxt->isVisible()) << row;
        EXPECT_EQ(folium::ui::characterLimit(w.Vtxt), width) << row;
    }
    const QString older = QStringLiteral("I") + QString(59, u'2');
    w.MrcGrd->item(simple::kRowClass - 1, 1)->setText(older);
    w.MrcGrd_Click(simple::kRowClass, 1);
    EXPECT_EQ(w.Vtxt->text(), older);
    w.MrcGrd_Click(simple::kRowTitle, 1);

    catforms::frm_fzfl picker(session, db());
    bm_gcml shelfList(session, db());
    bm_pjqd holdings(session, db());
    frm_fltj byClass(session, db());
    frm_tmdy labels(session, db());
    const struct {
        QWidget* form;
        const char* box;
        int width;
    } boxes[] = {
        {&picker, "Text1", 50},     // fzfl.mx, the widest of the three levels
        {&shelfList, "Combo1", 50}, // sm.flh
        {&shelfList, "CmbCz", 100}, // scxx.cz
        {&holdings, "Combo1", 50},  {&holdings, "CmbCz", 100},
        {&byClass, "Combo1", 20},   // scxx.zt
        {&byClass, "Combo2", 100},  // scxx.cz
        {&labels, "Text3", 50},     // sm.flh
    };
    for (const auto& b : boxes) {
        QWidget* box = b.form->findChild<QWidget*>(QString::fromLatin1(b.box));
        ASSERT_TRUE(box) << b.box;
        auto* line = qobject_cast<QLineEdit*>(box);
        if (auto* combo = qobject_cast<QComboBox*>(box)) line = combo->lineEdit();
        ASSERT_TRUE(line) << b.box;
        EXPECT_EQ(folium::ui::characterLimit(line), b.width) << b.form->objectName().toStdString() << "." << b.box;
    }
}

FOLIUM_DB_TEST_BACKENDS(SimpleEditorTest);

}  // namespace
}  // namespace folium::zubo::testing
