// The shelf list, holdings catalogue, holdings list and book-definition tool,
// driven by their controls on both databases: what they print (the laid-out
// report, the preview, a PDF read back as text) and what they export.

#include "zubo_fixture.h"

#include "cataloguing/holdings/book_types.h"
#include "common/db/guard/row_as_read.h"
#include "cataloguing/zubo/bm_gcml.h"
#include "cataloguing/zubo/bm_gcqd.h"
#include "cataloguing/zubo/bm_pjqd.h"
#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/frm_tsdy.h"
#include "cataloguing/zubo/holdings_forms.h"
#include "cataloguing/zubo/mdi_main.h"
#include "common/platform/clock.h"
#include "common/report/layout.h"
#include "common/workbook/testing/sheet_reader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace folium::zubo::testing {
namespace {

using report::layOut;
using workbook::testing::readFirstSheet;

// Unlike the exchange-file test, the window is left shown after the grab.
void photograph(QWidget& window, const QString& name) {
    const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    QTest::qWait(300);
    window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The PDF of a report as text (pdftotext -layout), kept in FOLIUM_SCREENSHOT_DIR when set.
QString pdfText(const report::Report& drp, const QString& name) {
    // Static, so PDFs written by several calls share one folder that lasts until the program ends.
    static QTemporaryDir scratch;
    const QString dir = qEnvironmentVariableIsSet("FOLIUM_SCREENSHOT_DIR") ? qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR")
                                                                            : scratch.path();
    const QString pdf = QDir(dir).filePath(name + QStringLiteral(".pdf"));
    drp.writePdf(pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits with no timeout. If pdftotext cannot be started, the output is empty and the contains
    // checks on it fail.
    text.waitForFinished(-1);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Titles and copies: 红楼梦 I242.4/10 (two prices), 围城 I242.4/2, 算法 TP3/12,
// 数据库 TP311/1 without a location, 无类 without a class number; locations
// 一楼书库 and 二楼阅览室, statuses 馆藏 and 剔除.
class HoldingsFormsTest : public ZuboDbTest {
protected:
    void SetUp() override {
        ZuboDbTest::SetUp();
        addOperator();
        session = sessionFor();
        // Seven, matching the seven-digit barcodes of the copies below.
        session.barcodeLen = 7;
        // Each row holds a location, a class pattern and a status. The third row has a Null
        // location and a Null status.
        const char* para[][3] = {{"一楼书库", "I%", "馆藏"}, {"二楼阅览室", "T%", "剔除"}, {nullptr, "A%", nullptr}};
        for (const auto& p : para)
            db().execute("insert into para (gcdz, flh1, gczt) values (?, ?, ?)",
                         {p[0] ? QVariant(QString::fromUtf8(p[0])) : QVariant(), p[1],
                          p[2] ? QVariant(QString::fromUtf8(p[2])) : QVariant()});
        const struct {
            const char* kzh;
            const char* sm;
            const char* flh;
            const char* zch;
        } titles[] = {{"1", "红楼梦", "I242.4", "10"}, {"2", "围城", "I242.4", "2"}, {"3", "数据库", "TP311", "1"},
                      {"4", "无类", nullptr, "1"},       {"5", "算法", "TP3", "12"}};
        for (const auto& t : titles)
            db().execute("insert into sm (kzh, sm, zzmc, isbn, flh, zch) values (?, ?, ?, ?, ?, ?)",
                         {t.kzh, QString::fromUtf8(t.sm), QStringLiteral("著者") + t.kzh,
                          QStringLiteral("7-%1").arg(t.kzh), t.flh ? QVariant(t.flh) : QVariant(), t.zch});
        const struct {
            const char* tmh;
            const char* kzh;
            const char* cz;
            qint64 jg;  // -1: no price
            QDate rkrq;
            const char* zt;
        } copies[] = {
            {"0000001", "1", "一楼书库", 3200, {2024, 3, 1}, "馆藏"},  {"0000002", "1", "二楼阅览室", 3200, {2024, 3, 5}, "馆藏"},
            {"0000003", "1", "一楼书库", 2800, {2024, 3, 10}, "馆藏"}, {"0000004", "2", "一楼书库", 1500, {2024, 3, 1}, "剔除"},
            {"0000005", "3", nullptr, 4000, {2024, 3, 1}, "馆藏"},     {"0000006", "3", "二楼阅览室", -1, {2024, 4, 1}, "馆藏"},
            {"0000007", "4", "一楼书库", 1000, {2024, 3, 1}, "馆藏"},  {"0000008", "5", "一楼书库", 1000, {2024, 3, 1}, "馆藏"},
        };
        for (const auto& c : copies)
            db().execute("insert into scxx (tmh, kzh, jc, cz, zt, jg, rkrq, czy) values (?, ?, '1', ?, ?, ?, ?, '王编目')",
                         {c.tmh, c.kzh, c.cz ? QVariant(QString::fromUtf8(c.cz)) : QVariant(), QString::fromUtf8(c.zt),
                          c.jg < 0 ? QVariant() : QVariant::fromValue(Money::fromCents(c.jg)), QDateTime(c.rkrq, QTime())});
    }
    // Joins the page texts of the last preview shown; empty when there was none.
    QString previewText() {
        const QList<ui::Asked> previews = dialogs.asked(ui::DialogKind::Preview);
        if (previews.isEmpty()) return {};
        QString all;
        for (const ui::RecordedPage& page : previews.last().pages) all += page.plainText();
        return all;
    }
    // Queues the path as the answer to the next save dialog and returns it so the written file can
    // be read.
    QString exported(const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        dialogs.answerFile(path);
        return path;
    }
    cat::CatalogueSession session;
    QTemporaryDir dir;
};

TEST_P(HoldingsFormsTest, ShelfListPrintsAndExportsInCallNumberOrder) {
    bm_pjqd d(session, db());
    photograph(d, "bm_pjqd");
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("A 类"));
    EXPECT_EQ(d.Combo1->count(), 3);
    EXPECT_EQ(d.CmbCz->itemText(0), QStringLiteral("所有藏址"));
    EXPECT_EQ(d.CmbCz->currentText(), QStringLiteral("一楼书库"));  // the first stored location

    d.Command1->click();
    // Class A matches no title, so the first query only reports that nothing was found.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有符合条件的记录！"));

    d.Combo1->setCurrentIndex(1);  // I 类 at 一楼书库
    const auto drp = d.boundReport(holdings::shelfList(db(), "I%", "%一楼%"));
    const report::LaidOutReport out = layOut(*drp);
    ASSERT_EQ(out.pages.size(), 1);
    // Call numbers sort by the number after the slash, so /2 comes before /10.
    EXPECT_EQ(out.pages[0].texts("text1"), (QStringList{"I242.4/2", "I242.4/10"}));
    // At that location there is one copy of 围城 and two of 红楼梦, making two titles (Function1) and
    // three copies (Function2).
    EXPECT_EQ(out.pages[0].texts("text6"), (QStringList{"1", "2"}));
    EXPECT_EQ(out.pages[0].texts("Function1"), QStringList{"2"});
    EXPECT_EQ(out.pages[0].texts("Function2"), QStringList{"3"});
    EXPECT_EQ(out.pages[0].texts("label1"), QStringList{"测试图书馆图书馆图书排架清单"});
    EXPECT_EQ(out.pages[0].texts("label14"), QStringList{"I 类"});
    EXPECT_TRUE(pdfText(*drp, "bm_pjqd").contains(QStringLiteral("红楼梦")));
    d.Command1->click();
    EXPECT_TRUE(previewText().contains(QStringLiteral("红楼梦")));

    // Every location, typed lower-case class with blanks: one title with copies at two places counted once.
    d.CmbCz->setCurrentIndex(0);
    d.Combo1->setEditText(QStringLiteral(" i "));
    const QString path = exported("pjqd.xlsx");
    d.CmdExprt->click();
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("i"));
    const ui::Asked save = dialogs.asked(ui::DialogKind::SaveFile).last();
    EXPECT_TRUE(save.file.fileName.endsWith(QStringLiteral("测试图书馆馆藏图书排架清单—i—") +
                                            platform::clock().today().toString("yyyy-MM-dd") + ".xlsx"))
        << save.file.fileName.toStdString();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("数据导出成功，保存为文件[") + path + QStringLiteral("]！"));
    const auto cells = readFirstSheet(path);
    EXPECT_EQ(cells.value("A1").text, QStringLiteral("测试图书馆馆藏图书排架清单"));
    EXPECT_TRUE(cells.value("A3").text.endsWith(QStringLiteral("图书类别：i       馆藏地址：所有藏址")));
    EXPECT_EQ(cells.value("D4").text, QStringLiteral("数  量"));
    EXPECT_EQ(cells.value("A5").text, "I242.4/2");
    EXPECT_EQ(cells.value("A6").text, "I242.4/10");
    EXPECT_EQ(cells.value("B6").text, QStringLiteral("红楼梦"));
    // 红楼梦's three copies, 0000001 to 0000003, are counted in one row.
    EXPECT_EQ(cells.value("D6").text, "3");
    // Only two titles match, so the sheet ends at row 6.
    EXPECT_FALSE(cells.contains("A7"));

    // Cancelling the save dialog writes nothing and says nothing.
    const int said = int(dialogs.messages().size());
    // No file answer is queued, so this save dialog is treated as cancelled.
    d.CmdExprt->click();
    EXPECT_EQ(dialogs.messages().size(), said);
}

TEST_P(HoldingsFormsTest, HoldingsCatalogueCountsTitlesAndCopies) {
    bm_gcml d(session, db());
    photograph(d, "bm_gcml");
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("所有类别"));
    EXPECT_EQ(d.CmbCz->currentText(), QStringLiteral("所有藏址"));
    EXPECT_EQ(d.DtpkS->date(), QDate(2006, 1, 1));
    // Within these dates, five copies of three titles count. The copy with no location and the
    // title with no class number are not counted, while the withdrawn copy of 围城 is.
    d.DtpkS->setDate(QDate(2024, 3, 1));
    d.DtpkE->setDate(QDate(2024, 3, 10));

    d.Command1->click();
    const QString preview = previewText();
    EXPECT_TRUE(preview.contains(QStringLiteral("图书种数："))) << preview.toStdString();
    const auto drp = d.boundReport(holdings::holdingsCatalogue(db(), {"%", "%", QDate(2024, 3, 1), QDate(2024, 3, 10)}));
    const QString pdf = pdfText(*drp, "bm_gcml");
    EXPECT_TRUE(pdf.contains(QStringLiteral("测试图书馆图书馆馆藏目录")));
    const report::LaidOutReport out = layOut(*drp);
    const report::Page& page = out.pages.last();
    // 红楼梦 on two lines (two prices), four lines of three titles, five copies.
    EXPECT_EQ(out.pages[0].texts("Text5"), (QStringList{"I242.4/2", "I242.4/10", "I242.4/10", "TP3/12"}));
    // 红楼梦 gets one line per price: 28.00 for 0000003, and 32.00 for 0000001 and 0000002 together.
    EXPECT_EQ(out.pages[0].texts("Text2"), (QStringList{"15.00", "28.00", "32.00", "10.00"}));
    EXPECT_EQ(page.texts("Function2"), QStringList{"3"});
    EXPECT_EQ(page.texts("Function1"), QStringList{"5"});
    EXPECT_EQ(page.texts("Label12"), QStringList{"图书册数："});
    EXPECT_EQ(out.pages[0].texts("Label10"), QStringList{"数 量"});
    EXPECT_EQ(out.pages[0].texts("Label17"), QStringList{"类别："});

    // Typed tp3 at a typed location part; the export heads the call numbers "分类号".
    d.Combo1->lineEdit()->clear();
    QTest::keyClicks(d.Combo1->lineEdit(), "tp3");
    // The typed lower-case class shows upper-case in the box.
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("TP3"));
    // Only part of the location is typed, and it still matches 一楼书库.
    d.CmbCz->setEditText(QStringLiteral("一楼"));
    const QString path = exported("gcml.xlsx");
    d.CmdExprt->click();
    const auto cells = readFirstSheet(path);
    EXPECT_EQ(cells.value("A1").text, QStringLiteral("测试图书馆馆藏图书目录"));
    EXPECT_EQ(cells.value("D4").text, QStringLiteral("分类号"));
    EXPECT_EQ(cells.value("A5").text, QStringLiteral("算法"));
    EXPECT_EQ(cells.value("E5").text, "10");
    // The price is written as the number 10 with a two-decimal format, not as text.
    EXPECT_EQ(cells.value("E5").format, "0.00");
    EXPECT_FALSE(cells.contains("A6"));

    // A start after the last entry date finds nothing.
    d.DtpkS->setDate(QDate(2024, 3, 11));
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有符合条件的记录！"));
}

TEST_P(HoldingsFormsTest, HoldingsListByDatesOrBarcodes) {
    platform::TestClock now(QDate(2024, 3, 31), QTime(9, 0));
    platform::ClockScope clock(now);
    bm_gcqd d(session, db());
    photograph(d, "bm_gcqd");
    EXPECT_EQ(d.CmbCz->currentText(), QStringLiteral("一楼书库"));
    EXPECT_EQ(d.DTPk[0]->date(), QDate(2003, 1, 1));

    // Opened and printed at once: 2003-01-01 to today at the first location.
    d.Command1->click();
    const QString preview = previewText();
    for (const char* barcode : {"0000001", "0000003", "0000004", "0000007", "0000008"})
        EXPECT_TRUE(preview.contains(QString::fromLatin1(barcode))) << barcode;
    EXPECT_FALSE(preview.contains("0000002"));

    const struct {
        const char* first;
        const char* last;
        const char* message;
    } faults[] = {{" ", "1", "开始条码号错误!"}, {"1", "", "结束条码号错误!"}, {"9", "10", "条码号错误!"}};
    d.Option5->click();
    for (const auto& f : faults) {
        d.Text1[0]->setText(f.first);
        d.Text1[1]->setText(f.last);
        d.Command1->click();
        EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(f.message)) << f.first;
    }

    // Barcode mode by call number: the header keeps the dates, the export shows the range.
    d.CmbCz->setCurrentIndex(0);
    d.Option2->click();
    d.Text1[0]->setText("0000001");
    d.Text1[1]->setText("0000008");
    d.Command1->click();
    holdings::HoldingsListQuery q;
    q.byBarcode = true;
    q.firstBarcode = "0000001";
    q.lastBarcode = "0000008";
    q.locationPattern = "%";
    q.order = holdings::ListOrder::CallNumber;
    const auto drp = d.boundReport(holdings::holdingsList(db(), q));
    const QString pdf = pdfText(*drp, "bm_gcqd");
    EXPECT_TRUE(pdf.contains(QStringLiteral("2003-01-01")));
    const report::LaidOutReport out = layOut(*drp);
    // Seven copies in call-number order, led by 0000007, whose title has no class. 0000005, which
    // has no location, is missing.
    EXPECT_EQ(out.pages[0].texts("Text2"),
              (QStringList{"0000007", "0000004", "0000001", "0000002", "0000003", "0000008", "0000006"}));
    EXPECT_EQ(out.pages.last().texts("Function2"), QStringList{"7"});
    // 10.00 + 15.00 + 32.00 + 32.00 + 28.00 + 10.00 = 127.00; the unpriced 0000006 adds nothing.
    EXPECT_EQ(out.pages.last().texts("Function1"), QStringList{"127.00"});
    EXPECT_EQ(out.pages[0].texts("Label15"), QStringList{"入藏日期：从"});  // designed again after the catalogue's print
    EXPECT_EQ(out.pages.last().texts("Label14"), QStringList{"合计数量："});

    const QString path = exported("gcqd.xlsx");
    d.CmdExprt->click();
    const auto cells = readFirstSheet(path);
    EXPECT_EQ(cells.value("A3").text, QStringLiteral("条码号从： 0000001 到： 0000008       馆藏地址：所有藏址"));
    EXPECT_EQ(cells.value("E5").text, "0000007");
    // The data start at row 5, so 0000006, the seventh copy, is on row 11, and its price cell is
    // not written.
    EXPECT_FALSE(cells.contains("F11"));  // 0000006 has no price

    // A start date after the fixed clock's today fails the date check, and its box has the
    // input-prompt title.
    d.Option4->click();
    d.DTPk[0]->setDate(QDate(2024, 4, 2));
    d.Command1->click();
    EXPECT_EQ(dialogs.asked().last().title, QStringLiteral("输入提示"));
}

TEST_P(HoldingsFormsTest, BookDefinitionAddsSavesShowsDeletesAndPrints) {
    frm_tsdy d(session, db());
    photograph(d, "frm_tsdy");
    EXPECT_EQ(d.Combo2->count(), 2);
    EXPECT_EQ(d.Combo2->currentText(), QStringLiteral("工具书"));
    EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("馆藏"));
    EXPECT_FALSE(d.Command2->isEnabled());

    d.Command1->click();
    // Empty barcode boxes are refused.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("图书条码号错误!"));
    d.Text1->setText("0000004");
    d.Text2->setText("0000006");
    d.Command1->click();
    d.Text1->setText("0000004");
    d.Text2->setText("0000004");
    // 0000004 to 0000006 adds three rows, and 0000004 alone adds a fourth.
    d.Command1->click();  // listed twice
    ASSERT_EQ(d.list()->rowCount(), 4);
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[4]本图书被定义为："));
    EXPECT_EQ(d.Frame2->title(), QStringLiteral("自定义图书列表>>>工具书 类"));
    EXPECT_EQ(d.mfg->item(1, 4)->text(), "40.00");
    photograph(d, "frm_tsdy_list");

    // 清除 takes the current row from the list only.
    d.mfg->setCurrentCell(1, 1);
    d.Command4->click();
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[3]本图书定义为："));

    // Saving once per barcode; 0000006 already has another type and keeps it.
    db().execute("insert into tsdy (tmh, kzh, lb, czy) values ('0000006', '3', '新书', '李四')");
    dialogs.answer(ui::Button::Yes);
    d.Command2->click();
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("[工具书]定义完成!\n\n下列1本图书已被定义为其他类型，保持原类型（如需改变，请先删除原定义）：\n0000006[新书]"));
    // 0000004 is saved once even though it is listed twice, and 0000006 keeps its type, leaving
    // one 工具书 row.
    EXPECT_EQ(count("select count(*) from tsdy where lb = '工具书'"), 1);
    EXPECT_FALSE(d.Command2->isEnabled());

    // Printing the pending list: two of its three copies have a price.
    const report::LaidOutReport out = layOut(*d.boundReport(*d.list()));
    EXPECT_EQ(out.pages.last().texts("Function1"), QStringList{"2"});
    // 0000004 is listed twice at 15.00; 0000006 has no price.
    EXPECT_EQ(out.pages.last().texts("Function2"), QStringList{"30.00"});
    EXPECT_EQ(out.pages[0].texts("Label1"), QStringList{"测试图书馆工具书清单"});
    EXPECT_EQ(out.pages[0].texts("Text4").first(), "2024-03-01");
    EXPECT_TRUE(pdfText(*d.boundReport(*d.list()), "frm_tsdy").contains(QStringLiteral("合计金额：")));

    // 显示 another type, 删除 its row whatever the type box says.
    d.Combo2->setEditText(QStringLiteral("新书"));
    d.Command5->click();
    ASSERT_EQ(d.list()->rowCount(), 1);
    EXPECT_TRUE(d.Command7->isEnabled());
    dialogs.answer(ui::Button::Yes);
    d.Command7->click();
    // The last message box asked is the confirmation, naming the barcode and its type.
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Message).at(dialogs.asked(ui::DialogKind::Message).size() - 1).text,
              QStringLiteral("您确定要删除图书条码号[0000006]定义为[新书]的记录吗？"));
    EXPECT_EQ(count("select count(*) from tsdy where tmh = '0000006'"), 0);
    EXPECT_EQ(d.list()->rowCount(), 0);
    d.Command6->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有符合条件的记录!"));

    // The next opening offers the stored types only.
    frm_tsdy again(session, db());
    // The only 新书 definition is gone, so only 工具书 is still stored.
    EXPECT_EQ(again.Combo2->count(), 1);
    EXPECT_EQ(again.Combo2->currentText(), QStringLiteral("工具书"));
}

// Two workstations: the copy this list shows as 新书 was removed at the other and
// defined 工具书 meanwhile; 删除 is refused with the shared message and the other's
// definition stays.
TEST_P(HoldingsFormsTest, BookDefinitionDeleteOfACopyDefinedAnewMeanwhileIsRefused) {
    // Defined on this connection and listed before the other connection changes it.
    holdings::saveType(db(), {"0000006"}, QStringLiteral("新书"), QStringLiteral("李四"));
    frm_tsdy d(session, db());
    d.Combo2->setEditText(QStringLiteral("新书"));
    d.Command5->click();
    ASSERT_EQ(d.list()->rowCount(), 1);
    // A second connection to the same test database plays the other workstation.
    auto other = testDatabase().openAnother();
    holdings::removeType(*other, "0000006", QStringLiteral("新书"));
    holdings::saveType(*other, {"0000006"}, QStringLiteral("工具书"), QStringLiteral("王五"));
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    d.Command7->click();
    EXPECT_EQ(dialogs.messages(),
              QStringList({QStringLiteral("您确定要删除图书条码号[0000006]定义为[新书]的记录吗？"), db::rowChangedMessage()}));
    EXPECT_EQ(db().scalar("select lb from tsdy where tmh = '0000006'").toString(), QStringLiteral("工具书"));
}

TEST_P(HoldingsFormsTest, BookDefinitionToolOpensOnceBesideTheMainWindow) {
    registerHoldingsForms();
    MDI_main w(session, db());
    w.setEndProcess([] {});
    ASSERT_TRUE(w.entry("pjqd")->isEnabled());
    w.entry("tsdy")->trigger();
    // Triggering the entry twice still leaves a single window.
    w.entry("tsdy")->trigger();
    const QList<frm_tsdy*> open = w.findChildren<frm_tsdy*>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open[0]->isVisible());
    EXPECT_FALSE(open[0]->isModal());
    delete open[0];
    // Removes the registrations so other tests do not see them.
    for (const char* form : {"bm_pjqd", "bm_gcml", "bm_gcqd", "frm_tsdy"}) unregisterForm(form);
}

// A list that cannot be read is told in each form's own words, and nothing is previewed.
TEST_P(HoldingsFormsTest, EachListTellsAFailedPrintInItsOwnWords) {
    bm_gcml gcml(session, db());
    bm_pjqd pjqd(session, db());
    bm_gcqd gcqd(session, db());
    db().execute("alter table scxx rename to scxx_gone");  // the lists' statements fail
    const struct {
        HoldingsListForm* form;
        const char* prefix;
        ui::Icon icon;
    } cases[] = {{&gcml, "打印错误：", ui::Icon::None},
                 {&pjqd, "打印错误：", ui::Icon::None},
                 {&gcqd, "提取数据错误：", ui::Icon::Information}};
    for (const auto& c : cases) {
        // Each failing click shows exactly one box.
        const qsizetype before = dialogs.asked().size();
        c.form->Command1->click();
        ASSERT_EQ(dialogs.asked().size(), before + 1) << c.form->objectName().toStdString();
        EXPECT_TRUE(dialogs.asked().last().text.startsWith(QString::fromUtf8(c.prefix)))
            << dialogs.asked().last().text.toStdString();
        EXPECT_EQ(dialogs.asked().last().icon, c.icon) << c.form->objectName().toStdString();
    }
    // None of the three forms reached a preview.
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::Preview).isEmpty());
}

// Runs every test in this fixture on each database backend.
FOLIUM_DB_TEST_BACKENDS(HoldingsFormsTest);

}  // namespace
}  // namespace folium::zubo::testing
