// What reaches paper: the preview through the dialogs seam, fonts, barcodes
// and the PDF file.
#include "common/dialogs/scripted_dialogs.h"
#include "common/report/fonts.h"
#include "common/report/layout.h"
#include "order_list.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folium;
using namespace folium::report;
using namespace folium::report::testing;

namespace {

const QString kSerifCjk = QStringLiteral("Noto Serif CJK SC");
const QString kSansCjk = QStringLiteral("Noto Sans CJK SC");

// The recorded preview is 96 dots per inch: 15 twips to a dot.
constexpr double kTwipsPerDot = 15.0;

QStringList pageTexts(const ui::RecordedPage& page)
{
    QStringList texts;
    for (const ui::RecordedText& t : page.texts)
        texts << t.text;
    return texts;
}

TEST(Preview, ShowsAllPagesThroughTheDialogsSeamAndReturnsWhetherPrinted)
{
    ui::ScriptedDialogs script;
    ui::DialogsScope scope(script);
    script.answerPrint(true);
    auto report = orderListDesign();
    bindOrderList(*report, orderRows(100).table);
    EXPECT_TRUE(report->show());

    const QList<ui::Asked> previews = script.asked(ui::DialogKind::Preview);
    ASSERT_EQ(previews.size(), 1);
    EXPECT_EQ(previews[0].title, QStringLiteral("采购打印"));
    const QList<ui::RecordedPage>& pages = previews[0].pages;
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(pages[p].image.size(), QSize(793, 1123));  // A4 portrait, 595 x 842 points
        EXPECT_TRUE(pageTexts(pages[p]).contains(QStringLiteral("第%1页，共3页").arg(p + 1)));
    }
    // The title in the installed Chinese font, on its box.
    const ui::RecordedText* title = nullptr;
    for (const ui::RecordedText& t : pages[0].texts)
        if (t.text == QStringLiteral("测试图书馆图书采购清单"))
            title = &t;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.family(), kSerifCjk);
    EXPECT_TRUE(title->font.bold());
    EXPECT_NEAR(title->position.y(), (1440 + 390 / 2) / kTwipsPerDot, 390 / 2 / kTwipsPerDot);
    EXPECT_NEAR(title->position.x(), (1440 + 567) / kTwipsPerDot, 7938 / kTwipsPerDot / 2);

    // A field the data lacks: an error, and no preview at all.
    report->sections(3).controls(QStringLiteral("text2")).setDataField(QStringLiteral("yssl"));
    EXPECT_THROW(report->show(), ReportError);
    EXPECT_EQ(script.asked(ui::DialogKind::Preview).size(), 1);
}

TEST(Preview, TwoReportsShownOneAfterTheOtherShareNothing)
{
    ui::ScriptedDialogs script;
    ui::DialogsScope scope(script);
    {
        auto first = orderListDesign();
        bindOrderList(*first, orderRows(3).table);
        first->setCaption(QStringLiteral("打印罚款统计"));
        first->sections(1).controls(QStringLiteral("label3")).setCaption(QStringLiteral("只在第一份"));
        first->sections(5).controls(QStringLiteral("Function1")).setFunctionType(FunctionType::Sum)
            .setDataField(QStringLiteral("sl"));
        first->sections(5).controls(QStringLiteral("Label10")).setCaption(QStringLiteral("元"));
        first->show();
    }
    auto second = orderListDesign();
    bindOrderList(*second, orderRows(3).table);
    second->show();

    const QList<ui::Asked> previews = script.asked(ui::DialogKind::Preview);
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(previews[0].title, QStringLiteral("打印罚款统计"));
    EXPECT_EQ(previews[1].title, QStringLiteral("采购打印"));
    const QStringList firstTexts = pageTexts(previews[0].pages[0]);
    const QStringList secondTexts = pageTexts(previews[1].pages[0]);
    EXPECT_TRUE(firstTexts.contains(QStringLiteral("只在第一份")));
    EXPECT_TRUE(firstTexts.contains(QStringLiteral("元")));
    EXPECT_FALSE(secondTexts.contains(QStringLiteral("只在第一份")));
    EXPECT_FALSE(secondTexts.contains(QStringLiteral("元")));
    EXPECT_TRUE(secondTexts.contains(QStringLiteral("合　　计")));
    // The count of the design, not the first showing's sum of the copies (9).
    EXPECT_TRUE(firstTexts.contains(QStringLiteral("9")));
    EXPECT_EQ(layOut(*second).pages[0].texts(QStringLiteral("Function1")), QStringList{QStringLiteral("3")});
}

TEST(Fonts, ChineseFacesPrintInTheInstalledCjkFont)
{
    ASSERT_TRUE(QFontDatabase::families().contains(kSerifCjk)) << "fonts-noto-cjk (scripts/setup.sh)";
    const struct {
        QString face;
        QString printed;
    } cases[] = {
        {QStringLiteral("宋体"), kSerifCjk},     {QStringLiteral("新宋体"), kSerifCjk},
        {QStringLiteral("SimSun"), kSerifCjk},   {QStringLiteral("楷体_GB2312"), kSerifCjk},
        {QStringLiteral("黑体"), kSansCjk},      {QStringLiteral("simhei"), kSansCjk},
        {QStringLiteral("Arial"), QStringLiteral("Arial")},
        {QStringLiteral("3 of 9 Barcode"), QStringLiteral("3 of 9 Barcode")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printFace(c.face), c.printed) << c.face.toStdString();
    const QFont f = printFont({QStringLiteral("宋体"), 10.5, true});
    EXPECT_EQ(f.family(), kSerifCjk);
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 10.5);
    EXPECT_TRUE(f.bold());
}

// A barcode row as the barcode-label sheet prints it: the text box holds
// "*barcode*" in the operator's barcode font.
ui::RecordedPage barcodeSheet(const QString& barcodeFont)
{
    ui::ScriptedDialogs script;
    ui::DialogsScope scope(script);
    Report r(QStringLiteral("图书条码打印"));
    Section& detail = r.addSection(SectionKind::Detail, QStringLiteral("Section1"), 1150);
    detail.addTextBox(QStringLiteral("Txt2"), 45, 210, 2460, 390).setBarcode(true)
        .setFont({barcodeFont, 24, false}).setDataField(QStringLiteral("flh1"));
    detail.addTextBox(QStringLiteral("Txt7"), 45, 520, 2460, 240).setDataField(QStringLiteral("flh1"));
    db::ResultTable rows;
    rows.columns = {QStringLiteral("flh1")};
    rows.rows = {{QStringLiteral("*0000123*")}};
    r.setDataSource(rows);
    r.show();
    return script.asked(ui::DialogKind::Preview).value(0).pages.value(0);
}

TEST(Barcodes, DrawnAsBarsWhereTheBarcodeFontIsMissing)
{
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("3 of 9 Barcode")));
    const ui::RecordedPage page = barcodeSheet(QStringLiteral("3 of 9 Barcode"));
    // Only the plain line is text; the symbol is bars across its box.
    EXPECT_EQ(pageTexts(page), QStringList{QStringLiteral("*0000123*")});
    const int y = qRound((1440 + 210 + 195) / kTwipsPerDot);
    int dark = 0, edges = 0;
    bool wasDark = false;
    for (int x = qRound((1440 + 45) / kTwipsPerDot); x < qRound((1440 + 45 + 2460) / kTwipsPerDot); ++x) {
        const bool isDark = qGray(page.image.pixel(x, y)) < 128;
        dark += isDark;
        edges += isDark != wasDark;
        wasDark = isDark;
    }
    EXPECT_GT(dark, 30);
    EXPECT_GT(edges, 40);  // 9 characters of 5 bars each
}

TEST(Pictures, APictureFieldPrintsItsPictureOnWhiteOverWhatLiesUnderIt)
{
    ui::ScriptedDialogs script;
    ui::DialogsScope scope(script);
    Report r(QStringLiteral("照片"));
    Section& detail = r.addSection(SectionKind::Detail, QStringLiteral("Section1"), 1600);
    // A box under the picture (as a card's "贴照片" box), then the picture over it.
    detail.addLabel(QStringLiteral("Mark"), 0, 0, 1500, 1500, QStringLiteral("贴照片"));
    detail.addTextBox(QStringLiteral("Photo"), 0, 0, 1500, 1500).setPicture(true).setDataField(QStringLiteral("zp"));
    QImage red(20, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "BMP"));
    db::ResultTable rows;
    rows.columns = {QStringLiteral("zp")};
    rows.rows = {{bmp}, {QByteArray("no picture")}};
    r.setDataSource(rows);
    r.show();
    const ui::RecordedPage page = script.asked(ui::DialogKind::Preview).value(0).pages.value(0);
    // First row: the red picture (half as wide as high) in the middle, white beside it, no mark.
    const int top = qRound(1440 / kTwipsPerDot), left = qRound(1440 / kTwipsPerDot);
    EXPECT_EQ(page.image.pixelColor(left + 50, top + 50), QColor(Qt::red));
    EXPECT_EQ(page.image.pixelColor(left + 5, top + 50), QColor(Qt::white));
    // Second row: bytes that are no picture leave the mark showing.
    EXPECT_EQ(pageTexts(page).count(QStringLiteral("贴照片")), 2);
    const LaidOutReport laid = layOut(r);
    EXPECT_TRUE(laid.pages[0].texts(QStringLiteral("Photo")).isEmpty());
}

TEST(Barcodes, AnInstalledBarcodeFontPrintsTheTextUnmapped)
{
    // Any installed face chosen as the barcode font is used as it is.
    const QString installed = QStringLiteral("DejaVu Sans");
    ASSERT_TRUE(QFontDatabase::families().contains(installed));
    const ui::RecordedPage page = barcodeSheet(installed);
    ASSERT_EQ(page.texts.size(), 2);
    EXPECT_EQ(page.texts[0].text, QStringLiteral("*0000123*"));
    EXPECT_EQ(page.texts[0].font.family(), installed);
    EXPECT_EQ(page.texts[0].font.pointSize(), 24);
    EXPECT_EQ(page.texts[1].font.family(), kSerifCjk);
}

// ---- PDF --------------------------------------------------------------------

struct Word {
    int page;
    double xMin, yMin, xMax, yMax;  // points
    QString text;
};

QList<Word> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageOrWord(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<Word> words;
    int page = 0;
    for (auto it = pageOrWord.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.append({page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

const Word* findWord(const QList<Word>& words, int page, const QString& text)
{
    for (const Word& w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

TEST(Pdf, ChineseTextAtItsPlacesOnEveryPage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("采购清单.pdf"));
    auto report = orderListDesign();
    bindOrderList(*report, orderRows(100).table);
    report->writePdf(pdf);

    const QList<Word> words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty()) << "pdftotext (poppler-utils) could not read " << pdf.toStdString();
    // Twips to points: / 20. Text starts at its box's left edge and a little below its top.
    const auto expectAt = [&](int page, const QString& text, double leftTwips, double topTwips, double heightTwips) {
        const Word* w = findWord(words, page, text);
        ASSERT_NE(w, nullptr) << "page " << page << ": " << text.toStdString();
        EXPECT_NEAR(w->xMin, leftTwips / 20, 1.5) << text.toStdString();
        // The word's box is the font's line: from the box's top edge, the descent below it.
        EXPECT_NEAR(w->yMin, topTwips / 20, 1) << text.toStdString();
        EXPECT_LE(w->yMax, (topTwips + heightTwips) / 20 + 2) << text.toStdString();
    };
    const double foot = 16840 - 1440 - 315;
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        expectAt(p, QStringLiteral("第%1页，共3页").arg(p), 1440 + 555, foot + 45, 270);
        // "数　量": the ideographic space parts the heading into two words.
        expectAt(p, QStringLiteral("数"), 1440 + 5550, 1440 + (p == 1 ? 855 : 0) + 60, 270);
        // 页 and 金 share their glyphs with radicals and still read back as themselves.
        expectAt(p, QStringLiteral("金"), 1440 + 6690, 1440 + (p == 1 ? 855 : 0) + 60, 270);
    }
    expectAt(1, QStringLiteral("批"), 1440 + 555, 1440 + 540, 270);
    expectAt(1, QStringLiteral("书名1"), 1440 + 570, 1440 + 855 + 345 + 75, 285);
    expectAt(3, QStringLiteral("书名100"), 1440 + 570, 1440 + 345 + 29 * 360 + 75, 285);
    // The centred title: its middle is the middle of its box.
    const Word* title = findWord(words, 1, QStringLiteral("测试图书馆图书采购清单"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR((title->xMin + title->xMax) / 2, (1440 + 567 + 7938 / 2.0) / 20, 1.5);
    EXPECT_EQ(findWord(words, 2, QStringLiteral("测试图书馆图书采购清单")), nullptr);

    // The Chinese font is embedded.
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(-1));
    EXPECT_TRUE(QString::fromUtf8(fonts.readAllStandardOutput()).contains(QStringLiteral("NotoSerifCJK")));
}

TEST(Pdf, AFileThatCannotBeWrittenIsAnError)
{
    auto report = orderListDesign();
    bindOrderList(*report, orderRows(1).table);
    EXPECT_THROW(report->writePdf(QStringLiteral("/nonexistent-folder/x.pdf")), ReportError);
}

}  // namespace
