// The label forms: settings, spine labels, reprint and barcode labels, driven by
// their controls on both databases; the sheets read from the laid-out pages and
// from the PDF files they print to.

#include "zubo_fixture.h"

#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/labels/label_routines.h"
#include "cataloguing/labels/label_settings.h"
#include "cataloguing/zubo/drp_tm.h"
#include "cataloguing/zubo/frm_bmdy.h"
#include "cataloguing/zubo/frm_prtset.h"
#include "cataloguing/zubo/frm_sbbd.h"
#include "cataloguing/zubo/frm_tmdy.h"
#include "cataloguing/zubo/mdi_main.h"
#include "cataloguing/zubo/ndrp.h"
#include "common/db/guard/procedures.h"
#include "common/db/guard/recordset.h"
#include "common/dialogs/qt_dialogs.h"
#include "common/forms/testing/working_window_place.h"
#include "common/platform/clock.h"
#include "common/report/layout.h"
#include "common/testing/wait_until.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace folium::zubo::testing {
namespace {

using report::layOut;
using report::LaidOutReport;

// A picture of the window when FOLIUM_SCREENSHOT_DIR names a folder.
void photograph(QWidget& window, const QString& name) {
    // Screenshots are opt-in. With the variable unset the function returns before showing
    // anything, so a normal run never puts the window on screen.
    const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    // Lets the event loop show and paint the window before grab() copies it.
    QTest::qWait(300);
    window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The texts a control printed, without its empty places.
QStringList filled(const QStringList& texts) {
    // Order is kept. Empty strings stand for places on the sheet that hold no label, so {"I242",
    // "", "I245"} becomes {"I242", "I245"}.
    QStringList out;
    for (const QString& t : texts)
        if (!t.isEmpty()) out << t;
    return out;
}

// Builds a result table of count rows with the columns flh, zch and jc. Row i holds "I24i", the
// number 10 + i and "vi", so spineLabels(2) gives {"I241", "11", "v1"} and {"I242", "12", "v2"}.
// With a count of zero the table has its columns but no rows, which the engine test below uses.
db::ResultTable spineLabels(int count) {
    db::ResultTable t;
    t.columns = {"flh", "zch", "jc"};
    for (int i = 1; i <= count; ++i)
        t.rows << QVariantList{QStringLiteral("I24%1").arg(i), QStringLiteral("%1").arg(10 + i), QStringLiteral("v%1").arg(i)};
    return t;
}

// ---- the sheets, without windows ------------------------------------------------

TEST(LabelSheet, DefaultSheetReadFromTheLaidOutPages) {
    // The default sheet puts three labels across each row, so seven labels fill three rows. Text1
    // gets labels 1, 4 and 7. Text4, the first line of the second place, gets 2 and 5. Text9 gets
    // v3, v6 and an empty place in the third row. No box from Text10 on is used.
    const cat::LabelParams p = cat::LabelParams::defaults();
    const LaidOutReport out = layOut(*labelSheetReport(spineLabels(7), p));
    ASSERT_EQ(out.pages.size(), 1);
    const report::Page& page = out.pages[0];
    EXPECT_EQ(page.texts("Text1"), (QStringList{"I241", "I244", "I247"}));
    EXPECT_EQ(filled(page.texts("Text4")), (QStringList{"I242", "I245"}));
    EXPECT_EQ(filled(page.texts("Text9")), (QStringList{"v3", "v6"}));
    EXPECT_EQ(page.texts("Text9").size(), 3);  // the third row's empty place
    EXPECT_TRUE(page.texts("Text10").isEmpty());
    auto first = [&page](const char* box) {
        for (const report::PageItem& item : page.items)
            if (item.control == QLatin1String(box)) return item.rect;
        return QRect();
    };
    // Places are in twips, about 56.7 to the millimetre. Labels start after a 30 mm left margin
    // and sit 40 mm apart, each 30 mm wide. The first row is 20 mm from the top.
    const int margin = report::twipsFromMm(30);
    EXPECT_EQ(first("Text1").left() - margin, 0);
    EXPECT_NEAR(first("Text4").left() - margin, 40 * 56.7, 1);
    EXPECT_NEAR(first("Text7").left() - margin, 80 * 56.7, 1);
    EXPECT_NEAR(first("Text1").width(), 30 * 56.7, 1);
    EXPECT_EQ(first("Text1").top(), report::twipsFromMm(20));
    QList<int> tops;
    for (const report::PageItem& item : page.items)
        if (item.control == u"Text1") tops << item.rect.top();
    ASSERT_EQ(tops.size(), 3);
    EXPECT_NEAR(tops[1] - tops[0], 25 * 56.7, 3);  // a row of labels takes 25 mm
    EXPECT_NEAR(out.page.pageSize().width(), 210 * 56.7, 10);  // the paper keeps whole points
    EXPECT_NEAR(out.page.pageSize().height(), 297 * 56.7, 10);
}

TEST(LabelSheet, TwelveAcrossUseEveryBoxOneAcrossHidesAllButThree) {
    // Twelve places across with three boxes each use all 36 boxes, one label apiece. Label 12 sits
    // in the twelfth place, whose first box is Text(3 × 11 + 1) = Text34.
    cat::LabelParams p = cat::LabelParams::defaults();
    p.ls = 12;
    p.dycd = 10;
    p.jj = 2;
    p.fa = 1;
    p.dyfx = false;
    LaidOutReport out = layOut(*labelSheetReport(spineLabels(12), p));
    for (int b = 1; b <= 36; ++b) EXPECT_EQ(out.pages[0].texts(QStringLiteral("Text%1").arg(b)).size(), 1) << b;
    EXPECT_EQ(out.pages[0].texts("Text34"), QStringList{"I2412"});
    EXPECT_NEAR(out.page.pageSize().width(), 297 * 56.7, 10);  // landscape
    EXPECT_NEAR(out.page.pageSize().height(), 210 * 56.7, 10);
    // mid(4) drops the "Text" prefix, leaving the box number. Numbers with remainder 1 after
    // division by 3 are each place's first line, which is right-aligned; the other lines are
    // left-aligned.
    for (const report::PageItem& item : out.pages[0].items) {
        const bool classNumber = item.control.mid(4).toInt() % 3 == 1;  // Text1, Text4 ... Text34
        EXPECT_EQ(item.alignment, classNumber ? report::Alignment::Right : report::Alignment::Left) << item.control.toStdString();
    }

    // Reuses p with one place across. Only Text1 to Text3 carry data, and the two labels stack
    // down those boxes, so every box from Text4 on stays empty.
    p.ls = 1;
    out = layOut(*labelSheetReport(spineLabels(2), p));
    EXPECT_EQ(filled(out.pages[0].texts("Text3")), (QStringList{"v1", "v2"}));
    for (int b = 4; b <= 36; ++b) EXPECT_TRUE(out.pages[0].texts(QStringLiteral("Text%1").arg(b)).isEmpty()) << b;
}

// Words of a PDF with their boxes (points from the page's top left).
struct PdfWord {
    QString text;
    double x, y;
};
// Runs pdftotext with -bbox, which lists each word with its box in points. The expression keeps
// xMin, yMin and the text, and drops xMax and yMax. waitForFinished(-1) waits with no time limit.
// If the tool produces nothing, the list is empty and the lookups below fail with the word dump.
QList<PdfWord> pdfWords(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished(-1);
    QList<PdfWord> words;
    static const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto m = word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        const auto hit = m.next();
        words << PdfWord{hit.captured(3), hit.captured(1).toDouble(), hit.captured(2).toDouble()};
    }
    return words;
}

TEST(LabelSheet, SpineLabelPdfHoldsEachLabelsLinesAtItsPlace) {
    QTemporaryDir dir;
    // The PDF goes to the screenshot folder when one is set, so it can be opened afterwards.
    // Otherwise it lives in the temporary folder, which is removed when the test ends.
    const QString pdf = qEnvironmentVariableIsSet("FOLIUM_SCREENSHOT_DIR")
                            ? QDir(qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR")).filePath("labels.pdf")
                            : dir.filePath("labels.pdf");
    const cat::LabelParams p = cat::LabelParams::defaults();
    labelSheetReport(spineLabels(5), p)->writePdf(pdf);
    const QList<PdfWord> words = pdfWords(pdf);
    // Points per millimetre: 72 points to the inch divided by 25.4 mm to the inch.
    const double mm = 72 / 25.4;
    for (int i = 0; i < 5; ++i) {
        // Label i sits in row i / 3 at place i % 3. For i = 4 that is row 1, place 1, so left =
        // (30 + 40) mm and top = (20 + 25) mm.
        const int row = i / 3, place = i % 3;
        const double left = (30 + place * 40) * mm, top = (20 + row * 25) * mm;
        // Qt's PDF text map cannot name a glyph that shaping chose in place of the
        // character's own (the digits after a Latin letter in the CJK serif face), so
        // lines 1 and 3 are found by their letter; the layout tests read them whole.
        const QString lines[3] = {QStringLiteral("I"), QStringLiteral("%1").arg(11 + i), QStringLiteral("v")};
        for (int line = 0; line < 3; ++line) {
            const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord& w) {
                // The lines of one label are 5 mm apart. A word matches only if its text is equal
                // and it lies within 2 mm of the expected point on both axes.
                return w.text == lines[line] && std::abs(w.x - left) < 2 * mm && std::abs(w.y - (top + line * 5 * mm)) < 2 * mm;
            });
            // On failure the message lists every word the PDF held, so a shifted or renamed word
            // can be seen.
            ASSERT_NE(at, words.end()) << lines[line].toStdString() << " among " << [&words] {
                QStringList all;
                for (const PdfWord& w : words) all << w.text;
                return all.join(' ').toStdString();
            }();
            EXPECT_NEAR(at->x, left, 2 * mm) << lines[line].toStdString();
            EXPECT_NEAR(at->y, top + line * 5 * mm, 2 * mm) << lines[line].toStdString();
        }
    }
}

TEST(BarcodeSheet, NineBarcodesPrintInRowsOfFourFourOneAndScanBack) {
    QStringList barcodes;
    // Pads each number to seven digits, so 1 becomes "0000001".
    for (int n = 1; n <= 9; ++n) barcodes << QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
    std::unique_ptr<report::Report> drp = barcodeSheetReport(barcodes, barcode::BarcodeFontChoice{}, "测试");
    const LaidOutReport out = layOut(*drp);
    ASSERT_EQ(out.pages.size(), 1);
    const report::Page& page = out.pages[0];
    // Codes are wrapped in asterisks, the Code 39 start and stop character. Four go across, so the
    // first column holds numbers 1, 5 and 9. The fourth column, Text2, holds 4 and 8, and its
    // third-row place is empty.
    EXPECT_EQ(page.texts("Txt7"), (QStringList{"*0000001*", "*0000005*", "*0000009*"}));
    EXPECT_EQ(filled(page.texts("Text2")), (QStringList{"*0000004*", "*0000008*"}));
    EXPECT_EQ(filled(page.texts("txt8")).size(), 2);
    for (const char* name : {"Label1", "Label2", "Label3", "Label4"})
        EXPECT_EQ(page.texts(name), QStringList(3, QStringLiteral("测试图书馆"))) << name;
    // Counts only barcode items with text, which leaves out the empty places of the third row.
    // Each of the nine symbols must use the default face at 24 points.
    int symbols = 0;
    for (const report::PageItem& item : page.items)
        if (item.kind == report::ItemKind::Barcode && !item.text.isEmpty()) {
            ++symbols;
            EXPECT_EQ(item.font.face, "3 of 9 Barcode");
            EXPECT_EQ(item.font.pointSize, 24);
        }
    EXPECT_EQ(symbols, 9);

    // The symbols decode back to the numbers.
    QTemporaryDir dir;
    const QString pdf = qEnvironmentVariableIsSet("FOLIUM_SCREENSHOT_DIR")
                            ? QDir(qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR")).filePath("barcodes.pdf")
                            : dir.filePath("barcodes.pdf");
    drp->writePdf(pdf);
    // Renders the page at 300 dpi to page.png. zbarimg, with every symbology off except Code 39,
    // prints one raw value per line. Sorting is needed because scan order need not follow the
    // layout, while barcodes is already ascending.
    QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("page")});
    QProcess scan;
    scan.start("zbarimg", {"--raw", "-q", "-Sdisable", "-Scode39.enable", dir.filePath("page.png")});
    ASSERT_TRUE(scan.waitForFinished(-1));
    QStringList read = QString::fromUtf8(scan.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    read.sort();
    EXPECT_EQ(read, barcodes);

    // A chosen face and size replace the defaults on every barcode item; one number is enough to
    // show it.
    barcode::BarcodeFontChoice chosen{QStringLiteral("Free 3 of 9"), 30};
    const LaidOutReport inFont = layOut(*barcodeSheetReport(barcodes.mid(0, 1), chosen, "测试"));
    for (const report::PageItem& item : inFont.pages[0].items)
        if (item.kind == report::ItemKind::Barcode) {
            EXPECT_EQ(item.font, (report::Font{"Free 3 of 9", 30, false}));
        }
}

// ---- the forms ------------------------------------------------------------------

// Five copies of two titles: 0000001-0000003 of 红楼梦 (volume of 0000003 empty),
// 0000004 and 0000005 of 围城, all accessioned by 王编目 on 2024-03-01 except 0000005.
class LabelFormsTest : public ZuboDbTest {
protected:
    // Label routines are registered with the procedure registry before any form runs them.
    // barcodeLen 7 is what makes six-digit input rejected in the tests below.
    void SetUp() override {
        ZuboDbTest::SetUp();
        addOperator();
        labels::registerLabelRoutines(db::ProcedureRegistry::instance());
        session = sessionFor();
        session.barcodeLen = 7;
        db().execute("insert into sm (kzh, sm, zzmc, flh, zch) values ('1', '红楼梦', '曹雪芹', 'I242.4', '1')");
        db().execute("insert into sm (kzh, sm, zzmc, flh, zch) values ('2', '围城', '钱钟书', 'I246.5', '7')");
        const struct {
            const char* kzh;
            const char* tmh;
            const char* jc;
        } copies[] = {{"1", "0000001", "1"}, {"1", "0000002", "2"}, {"1", "0000003", ""}, {"2", "0000004", "1"}, {"2", "0000005", "1"}};
        for (const auto& c : copies)
            db().execute("insert into scxx (kzh, tmh, jc, czy, rkrq, zt, jg) values (?, ?, ?, ?, ?, ?, ?)",
                         {c.kzh, c.tmh, c.jc, QStringLiteral("王编目"), QDateTime(QDate(2024, 3, 1), QTime(10, 0)),
                          QStringLiteral("馆藏"), QVariant::fromValue(Money::fromCents(3200))});
        // Moves 0000005 to 5 March under another operator, so the date and operator filters can
        // single it out.
        db().execute("update scxx set rkrq=?, czy=? where tmh='0000005'", {QDateTime(QDate(2024, 3, 5), QTime()), "李四"});
    }
    // Collects the texts of every page of the most recent preview only; the result is empty when
    // no preview was asked for.
    QStringList previewTexts() {
        const QList<ui::Asked> previews = dialogs.asked(ui::DialogKind::Preview);
        if (previews.isEmpty()) return {};
        QStringList texts;
        for (const ui::RecordedPage& page : previews.last().pages)
            for (const ui::RecordedText& t : page.texts) texts << t.text;
        return texts;
    }
    // Counts the previews asked for so far. A count that does not change shows that a click
    // printed nothing.
    int previews() { return int(dialogs.asked(ui::DialogKind::Preview).size()); }
    cat::CatalogueSession session;
};

TEST_P(LabelFormsTest, SettingsDialogShowsItsFirstValuesOverTheDefaultSheet) {
    // The bqcs table starts empty, so GetBqcs returns no values and session.labelParams keeps the
    // defaults.
    ASSERT_EQ(cat::GetBqcs(db(), session.labelParams), std::nullopt);
    frm_prtset d(session, db());
    photograph(d, "frm_prtset");
    const QList<QLineEdit*> boxes{d.TxtWd, d.TxtLg, d.TxtHs, d.TxtLs, d.TxtHj, d.TxtJj,
                                  d.Txtplg, d.Txtpwd, d.TxtDb, d.TxtBt, d.TxtLf, d.TxtRt};
    QStringList shown;
    for (QLineEdit* b : boxes) shown << b->text();
    // These are the dialog's own starting values, not the printing defaults. TxtHj shows "0" and
    // TxtLf "0", while the labels use hj 10 and lf 30.
    EXPECT_EQ(shown, (QStringList{"210", "297", "8", "3", "0", "0", "30", "5", "0", "0", "0", "0"}));
    EXPECT_TRUE(d.OptV->isChecked());
    for (QRadioButton* o : d.OptFa) EXPECT_FALSE(o->isChecked());
    // Meanwhile the labels use the empty table's values.
    EXPECT_EQ(session.labelParams.hj, 10);
    EXPECT_EQ(session.labelParams.lf, 30);

    // Alignment and font take effect at once, saved or not; a cancelled font dialog keeps the font.
    d.OptFa[1]->click();
    EXPECT_EQ(session.labelParams.fa, 1);
    QFont chosen(QStringLiteral("Noto Sans CJK SC"), 14);
    chosen.setBold(false);
    // answerFont sets the reply for the next font dialog; std::nullopt plays a cancelled dialog.
    dialogs.answerFont(chosen);
    d.CmdDft->click();
    EXPECT_EQ(session.labelParams.frnt, "Noto Sans CJK SC");
    EXPECT_EQ(session.labelParams.ftsz, 14);
    EXPECT_FALSE(session.labelParams.ftbd);
    dialogs.answerFont(std::nullopt);
    d.CmdDft->click();
    EXPECT_EQ(session.labelParams.frnt, "Noto Sans CJK SC");
    // Closing without saving writes no bqcs row, but the alignment already chosen stays in the
    // session.
    d.CmdCls->click();
    EXPECT_EQ(count("select count(*) from bqcs"), 0);
    EXPECT_EQ(session.labelParams.fa, 1);
}

TEST_P(LabelFormsTest, SavingChecksTheColumnCountAndStoresTheOnlyRow) {
    frm_prtset d(session, db());
    d.show();
    // Each of 13, 0.4 and 0 is refused with the same message, and focus goes back to the
    // column-count box.
    for (const char* refused : {"13", "0.4", "0"}) {
        d.TxtLs->setText(refused);
        d.CmdSav->click();
        EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(labels::kColumnCountRefused)) << refused;
        EXPECT_EQ(d.focusWidget(), d.TxtLs);
    }
    d.TxtLg->clear();
    d.CmdSav->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("纸张长度输入错误！"));
    EXPECT_EQ(count("select count(*) from bqcs"), 0);

    d.TxtLg->setText("297");
    // Decimals are accepted and truncated when stored: 12.4 becomes ls 12 and 10.5 becomes dycd
    // 10.
    d.TxtLs->setText("12.4");
    d.Txtplg->setText("10.5");
    // Choosing landscape shows the reminder at once, before any save.
    d.OptH->click();
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(labels::kLandscapeReminder));
    d.CmdSav->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(count("select count(*) from bqcs"), 1);
    EXPECT_EQ(session.labelParams.ls, 12);
    EXPECT_EQ(session.labelParams.dycd, 10);
    EXPECT_FALSE(session.labelParams.dyfx);

    // A stored landscape sheet reminds the operator as the dialog opens.
    dialogs.clear();
    // A new dialog reads the one stored row back and shows the reminder again because the row is
    // landscape.
    frm_prtset again(session, db());
    EXPECT_TRUE(again.OptH->isChecked());
    EXPECT_EQ(again.Txtplg->text(), "10.5");
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(labels::kLandscapeReminder)});
}

TEST_P(LabelFormsTest, SpineLabelsOnceByRangeAgainWhenForced) {
    frm_bmdy d(session, db());
    photograph(d, "frm_bmdy");
    // The operator list starts with an empty entry ahead of the operators found in the data.
    EXPECT_EQ(d.Combo1->itemText(0), "");
    EXPECT_EQ(d.Combo1->itemText(1), QStringLiteral("王编目"));
    d.Text1->setText("0000001");
    d.Text2->setText("0000005");
    d.Command1->click();
    ASSERT_EQ(previews(), 1) << dialogs.messages().join(';').toStdString();
    EXPECT_TRUE(previewTexts().contains("I242.4"));
    EXPECT_TRUE(previewTexts().contains("I246.5"));
    // Printing sets dybj = 1 on every printed copy, which is why the same range then yields "no
    // matching records".
    EXPECT_EQ(count("select count(*) from scxx where dybj=1"), 5);

    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有符合条件的记录！"));
    // The option buttons set printFlag: Option5 gives 1, and with it the marked copies print
    // again; Option2 gives 4.
    d.Option5->click();
    EXPECT_EQ(d.printFlag(), 1);
    d.Command1->click();
    EXPECT_EQ(previews(), 2);
    d.Option2->click();
    EXPECT_EQ(d.printFlag(), 4);
    d.Command1->click();
    EXPECT_TRUE(previewTexts().contains("I242.4/1"));  // the list of the back of the sheet: the copy without a volume

    // Six digits are refused because barcodeLen is 7. A start above the end is refused separately.
    d.Text1->setText("000001");
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("条码号应为7位数，请重新输入！"));
    EXPECT_EQ(dialogs.asked().last().title, QStringLiteral("输入提示"));
    d.Text1->setText("0000100");
    d.Text2->setText("0000001");
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("起始条码号必须小于终止条码号，请重新输入！"));
}

TEST_P(LabelFormsTest, SpineLabelsByDateAndOperator) {
    // The test clock is fixed at 2 March 2024, 09:00, and ClockScope installs it for this test.
    // The date range therefore defaults to 1 March through 2 March.
    platform::TestClock clock(QDate(2024, 3, 2), QTime(9, 0));
    platform::ClockScope scope(clock);
    addOperator({.id = 5, .login = "li", .name = QStringLiteral("李四")});
    frm_bmdy d(session, db());
    d.Option4->click();
    EXPECT_EQ(d.DTPk1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(d.DTPk2->date(), QDate(2024, 3, 2));
    EXPECT_TRUE(d.FraDate->isVisibleTo(&d));
    EXPECT_FALSE(d.FraTmh->isVisibleTo(&d));
    // Widening to 5 March and choosing 李四 leaves only 0000005. Only I246.5 prints, and exactly one
    // copy is marked.
    d.DTPk2->setDate(QDate(2024, 3, 5));
    d.Combo1->setCurrentText(QStringLiteral("李四"));
    d.Command1->click();
    ASSERT_EQ(previews(), 1) << dialogs.messages().join(';').toStdString();
    EXPECT_TRUE(previewTexts().contains("I246.5"));
    EXPECT_FALSE(previewTexts().contains("I242.4"));
    EXPECT_EQ(count("select count(*) from scxx where dybj=1"), 1);

    // A start date after the end date is refused.
    d.DTPk1->setDate(QDate(2024, 3, 6));
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("起始日期必须小于终止日期，请重新输入！"));
}

TEST_P(LabelFormsTest, PrintingErrorsAreReportedAndTheEngineRefusesClosedOrEmptyLists) {
    frm_bmdy d(session, db());
    // With the table renamed, the form reports one message and opens no preview.
    db().execute("alter table scxx rename to scxx_gone");  // the lists' statements fail
    d.Text1->setText("0000001");
    d.Text2->setText("0000005");
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(previews(), 0);

    // Calls SetReport directly; each case returns false with its own message. A default Recordset
    // counts as closed. An empty table gives the no-data message. A sheet with ls = 0 fails inside
    // SetReport, and the message is prefixed "SetReport Error:".
    EXPECT_FALSE(SetReport(db::Recordset(), session.labelParams, nullptr));
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(kRecordsetClosed));
    EXPECT_FALSE(SetReport(db::Recordset::fromTable(spineLabels(0)), session.labelParams, nullptr));
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(kNoLabelData));
    cat::LabelParams broken = cat::LabelParams::defaults();
    broken.ls = 0;
    EXPECT_FALSE(SetReport(db::Recordset::fromTable(spineLabels(1)), broken, nullptr));
    EXPECT_TRUE(dialogs.messages().last().startsWith("SetReport Error:"));
}

TEST_P(LabelFormsTest, ReprintCollectsRangesRemovesRowsAndPrintsEitherList) {
    frm_sbbd d(session, db());
    photograph(d, "frm_sbbd");
    // With the list empty, the print button asks no dialog at all.
    d.Command6->click();  // nothing added yet: nothing happens
    EXPECT_TRUE(dialogs.asked().isEmpty());
    d.Text1->setText("000001");
    d.Text2->setText("0000003");
    d.Command1->click();
    // A bad barcode leaves the typed text in Text1, so it can be corrected.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("图书条码号错误!"));
    EXPECT_EQ(d.Text1->text(), "000001");

    // Adding the same range twice keeps the duplicates, which makes 3 + 3 = 6 labels.
    for (int twice = 0; twice < 2; ++twice) {
        d.Text1->setText("0000001");
        d.Text2->setText("0000003");
        d.Command1->click();
    }
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[6]张书标待打印"));
    EXPECT_EQ(d.mfg->rowCount(), 6);
    EXPECT_EQ(d.mfg->horizontalHeaderItem(1)->text(), QStringLiteral("分类号"));
    // Option2 switches the list shown; its second column header changes from 分类号 to 题    名.
    d.Option2->click();
    EXPECT_EQ(d.mfg->horizontalHeaderItem(1)->text(), QStringLiteral("题    名"));
    EXPECT_EQ(d.mfg->item(2, 3)->text(), QStringLiteral("I242.4/1"));
    photograph(d, "frm_sbbd_list");

    // Without a click, the current row is the first; removing the last row makes the one before current.
    d.Command4->click();
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[5]张书标待打印"));
    EXPECT_EQ(d.listLines()->rows[0][1], "0000002");
    // Removing row 4, the last of five, makes row 3 current and leaves four labels.
    d.mfg->setCurrentCell(4, 1);
    d.Command4->click();
    EXPECT_EQ(d.mfg->currentRow(), 3);
    EXPECT_EQ(d.labelList()->rowCount(), 4);
    EXPECT_EQ(d.labelList()->rows[3][2].toString(), "2");  // 0000002 of the second range

    d.Command6->click();
    ASSERT_EQ(previews(), 1);
    EXPECT_TRUE(previewTexts().contains("0000003"));
    // Printing from this form leaves dybj unset on every copy.
    EXPECT_EQ(count("select count(*) from scxx where dybj=1"), 0);

    while (d.labelList()->rowCount() > 0) d.Command4->click();
    EXPECT_EQ(d.mfg->rowCount(), 0);
    EXPECT_EQ(d.mfg->horizontalHeaderItem(1)->text(), QStringLiteral("题    名"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[0]张书标待打印"));
    d.Command6->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("没有符合条件的记录!"));
}

TEST_P(LabelFormsTest, EnterInTheFirstBarcodeCopiesItEnterInTheSecondAddsTheRange) {
    frm_sbbd d(session, db());
    d.show();
    // Key clicks need the window active. The wait then holds until focusing has selected Text1's
    // text, so Return arrives after the focus handling.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Text1->setText("0000001");
    d.Text1->setFocus();
    EXPECT_TRUE(folium::testing::waitUntil([&] { return d.Text1->selectedText() == "0000001"; }));
    // Return in the first box copies the barcode to the second box and moves focus there. Enter in
    // the second box adds the range, here 0000001 to 0000003, so three labels.
    QTest::keyClick(d.Text1, Qt::Key_Return);
    EXPECT_EQ(d.Text2->text(), "0000001");
    EXPECT_TRUE(d.Text2->hasFocus());
    d.Text2->setText("0000003");
    QTest::keyClick(d.Text2, Qt::Key_Enter);
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[3]张书标待打印"));

    // The barcode-label form copies the first box to the second on Return in the same way.
    frm_tmdy t(session, db());
    t.Option2->click();
    t.Text1->setText("0000091");
    QTest::keyClick(t.Text1, Qt::Key_Return);
    EXPECT_EQ(t.Text2->text(), "0000091");
}

TEST_P(LabelFormsTest, BarcodeLabelsFromEachSelection) {
    frm_tmdy d(session, db());
    photograph(d, "frm_tmdy");
    // No para rows: the designed statuses stay.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("初始化参数错误!")});
    EXPECT_EQ(d.Combo1->count(), 3);

    // chck disables Option1 and chkcq. The range 0000091 to 0000099 then adds nine numbers
    // although no copies carry them.
    d.chck->click();
    EXPECT_FALSE(d.Option1->isEnabled());
    EXPECT_FALSE(d.chkcq->isEnabled());
    d.Text1->setText("0000091");
    d.Text2->setText("0000099");
    d.Command1->click();
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[9]张条码待打印"));
    EXPECT_EQ(d.mfg->item(8, 3)->text(), "0000099");
    d.Command6->click();
    ASSERT_EQ(previews(), 1);
    EXPECT_EQ(previewTexts().count(QStringLiteral("测试图书馆图书馆")), 12);  // every place of the three rows
    EXPECT_TRUE(previewTexts().contains("*0000095*"));
    d.chck->click();
    EXPECT_TRUE(d.chkcq->isEnabled());

    // Missing numbers: copies at a, a + 3 and a + 4 of a wider range.
    db().execute("delete from scxx where tmh in ('0000002', '0000003')");
    d.chkcq->click();
    d.Text1->setText("0000001");
    d.Text2->setText("0000020");
    d.Command1->click();
    ASSERT_EQ(d.pending()->rowCount(), 11);
    EXPECT_EQ(d.pending()->rows[9][2], "0000002");
    EXPECT_EQ(d.pending()->rows[10][2], "0000003");
    d.Text1->setText("0000004");
    d.Text2->setText("0000005");
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(labels::kNoMissingBarcode));
    d.chkcq->click();

    // Copies by class number, with title, price and date in the grid.
    d.Option4->click();
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("图书分类号错误!"));
    d.Text3->setText("246");
    d.Command1->click();
    ASSERT_EQ(d.pending()->rowCount(), 13);
    EXPECT_EQ(d.mfg->item(11, 1)->text(), QStringLiteral("围城"));
    EXPECT_EQ(d.mfg->item(11, 4)->text(), "32.00");
    EXPECT_EQ(d.mfg->item(11, 5)->text(), "2024-03-01");
    photograph(d, "frm_tmdy_list");

    d.Option2->click();
    d.Text1->setText("0000001");
    // A letter inside the barcode is refused like a wrong length.
    d.Text2->setText("00000x1");
    d.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("图书条码号错误!"));

    // 清除 takes the current row from the list and the count; the last row's
    // removal makes the one before it current.
    d.mfg->setCurrentCell(12, 1);
    d.Command4->click();
    ASSERT_EQ(d.pending()->rowCount(), 12);
    EXPECT_EQ(d.mfg->rowCount(), 12);
    EXPECT_EQ(d.mfg->currentRow(), 11);
    EXPECT_EQ(d.Label2->text(), QStringLiteral("共有[12]张条码待打印"));
    d.mfg->setCurrentCell(0, 1);
    d.Command4->click();
    EXPECT_EQ(d.pending()->rows[0][2], "0000092");
    EXPECT_EQ(d.mfg->item(0, 3)->text(), "0000092");
}

// The print preview of the real dialogs; every other box answered as the test's
// own dialogs answer it.
class RealPreview final : public ui::Dialogs {
public:
    using Dialogs::printPreview;

    // Every dialog goes to the test's recorder except printPreview, which goes to a real QtDialogs
    // so an actual preview window opens. The using declaration keeps the base class's other
    // printPreview overloads visible next to this override.
    explicit RealPreview(ui::Dialogs& others) : m_others(others) {}

    ui::Button messageBox(const QString& text, const QString& title, ui::Icon icon, ui::Buttons buttons,
                          ui::Button defaultButton) override {
        return m_others.messageBox(text, title, icon, buttons, defaultButton);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& text) override {
        return m_others.inputBox(prompt, title, text);
    }
    std::optional<QString> openFileName(const ui::FileRequest& r) override { return m_others.openFileName(r); }
    std::optional<QString> saveFileName(const ui::FileRequest& r) override { return m_others.saveFileName(r); }
    std::optional<QString> selectFolder(const QString& title, const QString& start) override {
        return m_others.selectFolder(title, start);
    }
    std::optional<QFont> selectFont(const QString& title, const QFont& initial) override {
        return m_others.selectFont(title, initial);
    }
    bool printerSetup(QPrinter& printer) override { return m_others.printerSetup(printer); }
    bool printPreview(const QString& title, const ui::PaintPages& paint, QPrinter* printer) override {
        return m_real.printPreview(title, paint, printer);
    }
    bool print(const QString& title, const ui::PaintPages& paint, QPrinter* printer) override {
        return m_others.print(title, paint, printer);
    }

private:
    // Held by reference, so the recorder must outlive this object.
    ui::Dialogs& m_others;
    // The real dialogs, used only for the print preview.
    ui::QtDialogs m_real;
};

// The spine labels' preview, opened from 书标打印 over the program's main
// window as the program shows it: below the menu bar and toolbar, whole on the
// screen (the preview is larger than the room below them).
TEST_P(LabelFormsTest, ThePreviewOpensBelowTheMainWindowsMenuBarAndToolbar) {
    MDI_main main(session, db());
    main.setEndProcess([] {});
    frm_bmdy d(session, db(), &main);
    d.Text1->setText("0000001");
    d.Text2->setText("0000005");
    // DialogsScope installs the seam until the end of the test, so the form's print reaches the
    // real preview.
    RealPreview seam(dialogs);
    ui::DialogsScope scope(seam);
    ui::testing::expectModalBelowMenuAndToolbar(
        main,
        [&] {
            // The helper runs this while watching for the modal QPrintPreviewDialog and checks
            // where it opens relative to main. The last argument names its screenshot.
            d.show();
            d.Command1->click();
            d.close();
        },
        "QPrintPreviewDialog", QStringLiteral("label_preview_over_main"));
}

// Runs every LabelFormsTest case once on each database backend.
FOLIUM_DB_TEST_BACKENDS(LabelFormsTest);

}  // namespace
}  // namespace folium::zubo::testing
