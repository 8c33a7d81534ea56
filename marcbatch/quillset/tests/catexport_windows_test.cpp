// The catalogue exports from their windows: records found and appended to a
// MARC file (stopped, viewed, refused), the catalogue list into a workbook,
// and both opened from the main window.

#include "quillset_fixture.h"

#include "marcbatch/catexport/record_search.h"
#include "marcbatch/marcfile/record_list_file.h"
#include "marcbatch/marcfile/tests/marc_samples.h"
#include "marcbatch/quillset/frm_exprtcat.h"
#include "marcbatch/quillset/frm_out.h"
#include "marcbatch/quillset/mdi_main.h"
#include "marcbatch/quillset/quillset_session.h"

#include "common/db/search/paged_rows.h"
#include "common/forms/testing/column_texts.h"
#include "common/forms/testing/failing_read.h"
#include "common/text/gbk.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"
#include "common/workbook/testing/sheet_reader.h"
#include "common/widgets/typed_search.h"
#include "common/testing/wait_until.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace folium::quillset::testing {
namespace {

using marcbatch::testing::makeRecord;

class CatExportWindowsTest : public QuillsetTest {
protected:
    void SetUp() override {
        QuillsetTest::SetUp();
        m_session.operatorName = QStringLiteral("王编目");
        m_session.libraryName = QStringLiteral("测试图书馆");
        m_session.userId = 5;
        const struct {
            const char* kzh;
            const char* sm;
            const char* flh;
            bool record;
        } titles[] = {{"1", "数据结构", "TP311", true}, {"2", "数据库", "TP312", true}, {"3", "红楼梦", "I242", true},
                      {"4", "数据挖掘", "TP274", false}, {"5", "无类", nullptr, true}};
        for (const char* table : {"tsm", "sm"})
            for (const auto& t : titles)
                db().execute(QStringLiteral("insert into %1 (kzh,sm,zzmc,flh,jg,bmrq,marc) values (?,?,?,?,?,?,?)")
                                 .arg(QString::fromLatin1(table)),
                             {QString::fromLatin1(t.kzh), QString::fromUtf8(t.sm), QStringLiteral("著者"),
                              t.flh ? QVariant(QString::fromLatin1(t.flh)) : QVariant(), qlonglong(1250),
                              QDate(2005, 3, 1),
                              t.record ? QVariant(gbk::decode(makeRecord(t.kzh, QString::fromUtf8(t.sm)))) : QVariant()});
    }

    // Runs `action` and answers the window it opens modally with `inside`.
    static void whenModal(const std::function<void(QWidget&)>& inside) {
        QTimer::singleShot(0, [inside] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                inside(*modal);
                modal->close();
            }
        });
    }

    // 3000 titles "长列表<n>" in the pool and the catalogue, 2700 with a record text.
    void addLongList() {
        db::Transaction tx(db());
        for (int n = 3000; n >= 1; --n)  // the pool's ids against the numbers' order
            for (const char* table : {"tsm", "sm"}) {
                const QString kzh = QStringLiteral("L%1").arg(n), title = QStringLiteral("长列表%1").arg(n);
                db().execute(QStringLiteral("insert into %1 (kzh,sm,zzmc,jg,marc) values (?,?,?,?,?)").arg(QString::fromLatin1(table)),
                             {kzh, title, QStringLiteral("著者"), qlonglong(n),
                              n % 10 == 3 ? QVariant() : QVariant(gbk::decode(makeRecord(kzh, title)))});
            }
        tx.commit();
    }

    static bool waitUntilWhole(const frm_out& form) {
        QElapsedTimer waited;
        waited.start();
        while (!form.HitsComplete() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return form.HitsComplete();
    }

    QuillsetSession m_session;
};

TEST_P(CatExportWindowsTest, SearchListsRecordsWithARecordTextAndRefusesWrongInput) {
    frm_out form(db());
    EXPECT_EQ(form.Frame2->title(), QStringLiteral("检中书目 [0]条记录"));
    EXPECT_EQ(form.Combo1->count(), 8);
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("题　名"));
    EXPECT_EQ(form.Text2->text(), QStringLiteral("1000"));
    EXPECT_EQ(form.Command3->text(), QStringLiteral("关闭(&C)"));
    EXPECT_TRUE(form.mfg->isColumnHidden(0));
    EXPECT_TRUE(form.mfg->isColumnHidden(15));
    EXPECT_EQ(form.mfg->heading(1), QStringLiteral("题　　名"));
    EXPECT_EQ(form.mfg->heading(14), QStringLiteral("编目日期"));
    EXPECT_FALSE(form.mfg->horizontalHeader()->isHidden());
    EXPECT_EQ(form.mfg->columnWidth(1), 3500 / 15);
    EXPECT_EQ(form.mfg->verticalHeader()->defaultSectionSize(), 350 / 15);
    form.Command2_Click();  // nothing found yet: nothing to export
    EXPECT_TRUE(dialogs.asked().isEmpty());

    form.Text1->setText(QStringLiteral("   "));
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("检索内容不能为空，请重新输入！"));
    EXPECT_EQ(form.Text1->text(), QString());
    form.Text1->setText(QStringLiteral(" 数据 "));
    form.Text2->setText(QStringLiteral("many"));
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("取记录数量错误，请重新输入！"));

    form.Text2->setText(QStringLiteral("1000"));
    form.Command1_Click();
    EXPECT_EQ(form.Text1->text(), QStringLiteral("数据"));
    EXPECT_EQ(form.Frame2->title(), QStringLiteral("检中书目 共[2]条记录"));
    ASSERT_EQ(form.mfg->rowCount(), 2);
    EXPECT_EQ(form.mfg->text(1, 1), QStringLiteral("数据库"));
    EXPECT_EQ(form.mfg->text(1, 11), QStringLiteral("12.50"));
    EXPECT_EQ(form.mfg->text(1, 14), QStringLiteral("2005-3-1"));
    EXPECT_EQ(dialogs.messages().size(), 2);

    form.Text1->setText(QStringLiteral("不存在"));
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("未检中与[不存在]相关的书目!"));
    EXPECT_EQ(form.mfg->rowCount(), 1);
    EXPECT_EQ(form.Frame2->title(), QStringLiteral("检中书目 共[0]条记录"));
    EXPECT_TRUE(form.Command2->isEnabled());
    form.Command2_Click();  // an empty result exports nothing
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::SaveFile).isEmpty());

    form.Combo1->setCurrentIndex(6);
    form.Text1->setText(QStringLiteral("2005-2-30"));
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("类型不匹配：输入的参数可能错误!"));
    form.Text2->setText(QStringLiteral("40000"));
    form.Text1->setText(QStringLiteral("2005-3-1"));
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("溢出：输入的参数可能错误!"));

    // All data from the catalogue: the count is no limit, the text no condition.
    form.Option2->setChecked(true);
    form.Combo1->setCurrentIndex(7);
    form.Text1->clear();
    form.Command1_Click();
    EXPECT_EQ(form.Frame2->title(), QStringLiteral("检中书目 共[4]条记录"));
    photograph(form, QStringLiteral("quillset_frm_out"));

    // The form keeps its controls in proportion: twice as wide, a grid twice as wide.
    form.show();
    const QRect grid = form.mfg->geometry();
    form.resize(form.width() * 2, form.height());
    EXPECT_NEAR(form.mfg->width(), grid.width() * 2, 2);
    EXPECT_EQ(form.mfg->height(), grid.height());
    form.hide();
}

// The hits in sight whole, the ISBN among them, as the shown window draws them:
// the list scrolls sideways already, so a column grows to its texts.
TEST_P(CatExportWindowsTest, TheHitsInSightShowWhole) {
    for (const char* table : {"tsm", "sm"})
        db().execute(QStringLiteral("update %1 set isbn = '7-04-019581-2'").arg(QString::fromLatin1(table)));
    frm_out form(db());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Option2->setChecked(true);
    form.Combo1->setCurrentIndex(7);
    form.Text1->clear();
    form.Command1_Click();
    ASSERT_TRUE(waitUntilWhole(form));
    ASSERT_EQ(form.mfg->text(1, 3), QStringLiteral("7-04-019581-2"));
    (void)folium::testing::waitUntil([&] { return ui::testing::cutTexts(*form.mfg).isEmpty(); });
    EXPECT_EQ(ui::testing::cutTexts(*form.mfg), QStringList());
    photograph(form, QStringLiteral("quillset_frm_out_hits_whole"));
}

TEST_P(CatExportWindowsTest, ExportAppendsViewShowsTheCurrentRecordAndStopEndsAfterTheRecordBeingWritten) {
    writeFile("out.iso", makeRecord("99", QStringLiteral("原有")) + "\r\n");
    frm_out form(db());
    form.Combo1->setCurrentIndex(7);
    form.Command1_Click();
    ASSERT_EQ(form.Hits().rowCount(), 4);

    form.mfg_Click(3);
    QString viewed;
    whenModal([&](QWidget& w) { viewed = w.findChild<QTextEdit*>("Rtxt")->toPlainText(); });
    form.Command4_Click();
    EXPECT_TRUE(viewed.contains(QStringLiteral("红楼梦")));

    dialogs.answerFile(std::nullopt);
    form.Command2_Click();  // cancelled: nothing said, nothing changed
    EXPECT_TRUE(form.Command2->isEnabled());
    EXPECT_EQ(dialogs.messages().size(), 0);

    dialogs.answerFile(file("out.iso"));
    form.Command2_Click();
    const ui::Asked save = dialogs.asked(ui::DialogKind::SaveFile).last();
    EXPECT_EQ(save.file.title, QStringLiteral("导出为MARC文件"));
    EXPECT_EQ(save.file.filter, QStringLiteral("MARC文件|*.iso"));
    EXPECT_EQ(save.file.fileName, QStringLiteral("Folium"));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("[4]条MARC数据成功导出!"));
    EXPECT_EQ(form.Command3->text(), QStringLiteral("关闭(&C)"));
    EXPECT_FALSE(form.Command2->isEnabled());
    EXPECT_EQ(form.pgb->value(), 4);
    const marcbatch::MarcFileContents back = marcbatch::readMarcFile(file("out.iso"));
    ASSERT_EQ(back.records.size(), 5);
    EXPECT_EQ(back.records[1], makeRecord("1", QStringLiteral("数据结构")));
    EXPECT_EQ(back.records[4], makeRecord("5", QStringLiteral("无类")));

    // After the export the result stands past its end: viewing waits for a click.
    const qsizetype asked = dialogs.asked().size();
    form.Command4_Click();
    EXPECT_EQ(dialogs.asked().size(), asked);

    // "停止(&S)" while the first record is written: one record, and it is reported.
    form.Command1_Click();
    dialogs.answerFile(file("stop.iso"));
    QString captionWhileRunning;
    QTimer::singleShot(0, [&] {
        captionWhileRunning = form.Command3->text();
        form.Command3->click();
    });
    form.Command2_Click();
    EXPECT_EQ(captionWhileRunning, QStringLiteral("停止(&S)"));
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("[1]条MARC数据成功导出!"));
    EXPECT_EQ(marcbatch::readMarcFile(file("stop.iso")).records.size(), 1);

    // A file that cannot be written: the reason alone, without an icon.
    form.Command1_Click();
    dialogs.answerFile(file("missing/x.iso"));
    form.Command2_Click();
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::None);
    EXPECT_TRUE(dialogs.messages().last().contains(QStringLiteral("missing")));
    EXPECT_EQ(form.Command3->text(), QStringLiteral("关闭(&C)"));
}

// "全部数据" of a long list: the first screen at once, the rest behind it, each row
// once and in the table's order (the pool by id, the catalogue by control number,
// which as text is not the numbers' order); an export started before the rest came
// writes every listed record's text, in the list's order; the viewer reads the
// current row's record.
TEST_P(CatExportWindowsTest, AllDataComesInBehindItsFirstScreenAndIsExportedAndViewedWhole) {
    addLongList();
    for (const bool pool : {true, false}) {
        SCOPED_TRACE(pool ? "tsm" : "sm");
        const QString table = pool ? QStringLiteral("tsm") : QStringLiteral("sm");
        const db::ResultTable expected = db().select(
            QStringLiteral("select kzh, marc from %1 where marc is not null order by %2").arg(table, pool ? "id" : "kzh"));
        ASSERT_EQ(expected.rowCount(), 2700 + 4);

        frm_out form(db());
        form.findChild<db::PagedRows*>()->setLaterPage(100);
        (pool ? form.Option1 : form.Option2)->setChecked(true);
        form.Combo1->setCurrentIndex(7);
        form.Command1_Click();
        ASSERT_EQ(form.mfg->rowCount(), 50);  // the first screen, the rest to come
        ASSERT_FALSE(form.HitsComplete());
        EXPECT_EQ(form.Hits().columnIndex(QStringLiteral("marc")), -1);  // texts are read by key
        EXPECT_EQ(form.mfg->text(49, 0), expected.value(49, 0).toString());

        dialogs.answerFile(file(table + QStringLiteral(".iso")));
        form.Command2_Click();
        EXPECT_TRUE(form.HitsComplete());
        EXPECT_EQ(dialogs.messages().last(), QStringLiteral("[%1]条MARC数据成功导出!").arg(expected.rowCount()));
        EXPECT_EQ(form.pgb->maximum(), expected.rowCount());
        const marcbatch::MarcFileContents back = marcbatch::readMarcFile(file(table + QStringLiteral(".iso")));
        ASSERT_EQ(back.records.size(), expected.rowCount());
        for (int r = 0; r < expected.rowCount(); ++r)
            ASSERT_EQ(back.records[r], gbk::encode(expected.value(r, 1).toString())) << r;

        EXPECT_EQ(form.Frame2->title(), QStringLiteral("检中书目 共[%1]条记录").arg(expected.rowCount()));
        ASSERT_EQ(form.mfg->rowCount(), expected.rowCount());
        for (int r = 0; r < expected.rowCount(); ++r) ASSERT_EQ(form.mfg->text(r, 0), expected.value(r, 0).toString()) << r;

        // A second search replaces the list, which comes in whole on its own.
        form.Command1_Click();
        waitUntilWhole(form);
        ASSERT_EQ(form.mfg->rowCount(), expected.rowCount());
        EXPECT_EQ(form.mfg->text(expected.rowCount() - 1, 0), expected.value(expected.rowCount() - 1, 0).toString());

        form.mfg_Click(2500);
        QString viewed;
        whenModal([&](QWidget& w) { viewed = w.findChild<QTextEdit*>("Rtxt")->toPlainText(); });
        form.Command4_Click();
        EXPECT_EQ(viewed, expected.value(2499, 1).toString());
        EXPECT_TRUE(viewed.contains(form.mfg->text(2499, 1)));
    }
}

// A key with a count shows its first screen at once and the rest behind it, up to
// the count: the rows and order of the one statement, as many as it takes.
TEST_P(CatExportWindowsTest, ACappedKeyComesInBehindItsFirstScreenUpToItsCount) {
    addLongList();
    for (const bool pool : {true, false})
        for (const char* count : {"30", "1000", "2700", "5000"}) {
            SCOPED_TRACE(std::string(count) + (pool ? " tsm" : " sm"));
            const marcbatch::MarcSearch search{pool, marcbatch::MarcSearchKey::Title, QStringLiteral("长列表"),
                                               QString::fromLatin1(count)};
            const db::ResultTable expected = marcbatch::RunMarcSearch(db(), search);
            ASSERT_EQ(expected.rowCount(), std::min(std::atoi(count), 2700));

            frm_out form(db());
            (pool ? form.Option1 : form.Option2)->setChecked(true);
            form.Text1->setText(search.text);
            form.Text2->setText(search.maxCount);
            form.Command1_Click();
            ASSERT_EQ(form.mfg->rowCount(), std::min(50, expected.rowCount()));  // the first screen, the rest to come
            EXPECT_EQ(form.HitsComplete(), expected.rowCount() <= 50);
            ASSERT_TRUE(waitUntilWhole(form));
            EXPECT_EQ(form.Frame2->title(), QStringLiteral("检中书目 共[%1]条记录").arg(expected.rowCount()));
            EXPECT_EQ(form.Hits().rows, expected.rows);
            ASSERT_EQ(form.mfg->rowCount(), expected.rowCount());
            EXPECT_EQ(form.mfg->text(expected.rowCount() - 1, 0), expected.value(expected.rowCount() - 1, 0).toString());
        }

    // An export started before the rest came writes the list up to its count.
    frm_out form(db());
    form.Text1->setText(QStringLiteral("长列表"));
    form.Text2->setText(QStringLiteral("1000"));
    form.Command1_Click();
    ASSERT_FALSE(form.HitsComplete());
    dialogs.answerFile(file(QStringLiteral("capped.iso")));
    form.Command2_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("[1000]条MARC数据成功导出!"));
    EXPECT_EQ(marcbatch::readMarcFile(file(QStringLiteral("capped.iso"))).records.size(), 1000);

    // A count of 0 lists nothing.
    form.Text2->setText(QStringLiteral("0"));
    form.Command1_Click();
    EXPECT_TRUE(form.HitsComplete());
    EXPECT_EQ(form.Hits().rowCount(), 0);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("未检中与[长列表]相关的书目!"));
}

TEST_P(CatExportWindowsTest, CatalogueListOfAClassIntoAWorkbook) {
    Frm_ExprtCat form(m_session, db());
    ASSERT_EQ(form.cmb->count(), 23);
    EXPECT_EQ(form.cmb->itemText(0), QStringLiteral("所有类别"));
    EXPECT_EQ(form.cmb->itemText(1), QStringLiteral("A"));
    EXPECT_EQ(form.cmb->currentIndex(), 0);
    EXPECT_TRUE(form.Opt[0]->isChecked());
    photograph(form, QStringLiteral("quillset_frm_exprtcat"));

    form.cmb->setCurrentText(QStringLiteral("Z"));
    form.CmdExprt_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有符合条件的记录！"));
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::SaveFile).isEmpty());

    form.cmb->setCurrentText(QStringLiteral("TP"));
    dialogs.answerFile(std::nullopt);
    form.CmdExprt_Click();  // cancelled: nothing said
    EXPECT_EQ(dialogs.messages().size(), 1);
    const ui::Asked save = dialogs.asked(ui::DialogKind::SaveFile).last();
    EXPECT_EQ(save.file.fileName, QStringLiteral("测试图书馆图书目录2026310"));
    EXPECT_EQ(save.file.filter, QStringLiteral("Excel文件(*.xlsx)|*.xlsx|所有文件(*.*)|*.*"));
    EXPECT_EQ(save.file.defaultSuffix, QStringLiteral("xlsx"));

    form.Opt[1]->setChecked(true);
    dialogs.answerFile(file("目录.xlsx"));
    form.CmdExprt_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("数据导出成功，保存为文件[%1]！").arg(file("目录.xlsx")));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Information);
    const workbook::testing::SheetCells cells = workbook::testing::readFirstSheet(file("目录.xlsx"));
    EXPECT_EQ(cells.value("A1").text, QStringLiteral("测试图书馆图书目录"));
    EXPECT_EQ(cells.value("A3").text, QStringLiteral("导出日期：2026-3-10      图书类别：TP"));
    EXPECT_EQ(cells.value("A4").text, QStringLiteral("题  名"));
    EXPECT_EQ(cells.value("G4").text, QStringLiteral("价  格"));
    // The catalogue's titles of class TP, a record text or not.
    EXPECT_EQ(cells.value("A5").text, QStringLiteral("数据结构"));
    EXPECT_EQ(cells.value("F6").text, QStringLiteral("TP312"));
    EXPECT_EQ(cells.value("A7").text, QStringLiteral("数据挖掘"));
    EXPECT_EQ(cells.value("G7").text, QStringLiteral("12.5"));
    EXPECT_FALSE(cells.contains("A8"));

    // A folder that cannot be written: the list export's own message.
    dialogs.answerFile(file("missing/目录.xlsx"));
    form.CmdExprt_Click();
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("导出报表错误")));

    // No class list at all: the form still offers all classes.
    db().execute("update para set flh1=null");
    Frm_ExprtCat empty(m_session, db());
    EXPECT_EQ(empty.cmb->count(), 1);
    EXPECT_EQ(empty.cmb->currentText(), QStringLiteral("所有类别"));
}

TEST_P(CatExportWindowsTest, TheMainWindowOpensBothFromItsMenusAndToolbar) {
    MDI_main main(m_session, db());
    main.setEndProcess([] {});
    for (const char* entry : {"dcmrc", "exportcata"}) EXPECT_TRUE(main.entry(QString::fromLatin1(entry))->isEnabled());
    const QList<std::pair<QString, QString>> opens = {
        {"dcmrc", "frm_out|导出MARC数据"}, {"exportcata", "Frm_ExprtCat|导出图书目录"}};
    for (const auto& [entry, expected] : opens) {
        QString opened;
        whenModal([&](QWidget& w) { opened = w.objectName() + u'|' + w.windowTitle(); });
        main.runEntry(entry);
        EXPECT_EQ(opened, expected) << entry.toStdString();
    }
    QString opened;
    whenModal([&](QWidget& w) { opened = w.objectName(); });
    main.Tlbr_ButtonClick(QStringLiteral("ltcs"));
    EXPECT_EQ(opened, QStringLiteral("frm_out"));
}

// A class list that cannot be read opens no export window, and a search that
// cannot read its table shows no list for it.
TEST_P(CatExportWindowsTest, ListsThatCannotBeReadOpenNoWindowAndShowNoList) {
    MDI_main main(m_session, db());
    main.setEndProcess([] {});
    {
        ui::testing::TableAway away(db(), "para");
        ui::testing::ShownWindows shown;
        main.runEntry(QStringLiteral("exportcata"));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().contains("para")) << dialogs.messages().first().toStdString();
        EXPECT_FALSE(shown.saw(QStringLiteral("Frm_ExprtCat")));
    }
    frm_out form(db());
    form.Text1->setText(QStringLiteral("数据"));
    form.Command1_Click();
    ASSERT_EQ(form.mfg->text(1, 1), QStringLiteral("数据库"));
    {
        ui::testing::TableAway catalogue(db(), "sm");
        ui::testing::TableAway pool(db(), "tsm");
        form.Command1_Click();
        ASSERT_EQ(dialogs.messages().size(), 2);
        EXPECT_TRUE(ui::markedNotRead(*form.mfg));
        EXPECT_EQ(form.mfg->text(1, 1), QString());  // not the titles of the search before
    }
    form.Command1_Click();
    EXPECT_FALSE(ui::markedNotRead(*form.mfg));
    EXPECT_EQ(form.mfg->text(1, 1), QStringLiteral("数据库"));
}

// The search box takes no more than the chosen key's column holds, in the pool
// and in the catalogue; the longest title it takes finds its record. A typed
// class takes no more than the class numbers hold.
TEST_P(CatExportWindowsTest, TheSearchBoxesTakeNoMoreThanTheirColumnsHold) {
    frm_out form(db());
    // 题名 著者 ISBN 控制号 分类号 丛书名: sm, zzmc, isbn, kzh, flh, csm; 编目时间 全部数据: no column.
    const int widths[] = {500, 500, 50, 20, 50, 500, 32767, 32767};
    for (QRadioButton* source : {form.Option2, form.Option1}) {
        source->setChecked(true);
        for (int i = 7; i >= 0; --i) {
            form.Combo1->setCurrentIndex(i);
            EXPECT_EQ(folium::ui::characterLimit(form.Text1), widths[i]) << source->objectName().toStdString() << " " << i;
        }
    }
    const QString title = QString(500, u'长');
    db().execute("insert into tsm (kzh,sm,marc) values (?,?,?)", {"9", title, gbk::decode(makeRecord("9", title))});
    form.Text1->setText(title + QStringLiteral("长"));
    form.Command1->click();
    EXPECT_EQ(form.Text1->text(), title);
    EXPECT_EQ(form.Frame2->title(), QStringLiteral("检中书目 共[1]条记录"));

    Frm_ExprtCat list(m_session, db());
    for (QRadioButton* source : {list.Opt[1], list.Opt[0]}) {
        source->setChecked(true);
        EXPECT_EQ(folium::ui::characterLimit(list.cmb->lineEdit()), 50);  // sm.flh, tsm.flh
    }
}

FOLIUM_DB_TEST_BACKENDS(CatExportWindowsTest);

}  // namespace
}  // namespace folium::quillset::testing
