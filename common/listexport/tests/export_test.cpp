// The list export: layout, cell types, messages and failures, read back from the file.
#include "common/workbook/testing/sheet_reader.h"
#include "common/listexport/export_recordset.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folium;
using namespace folium::listexport;
using namespace folium::workbook::testing;

namespace {

// The expected words are spelled out here, so the tests check the exact text and not only the
// constants.
const QString kLibrary = QStringLiteral("测试图书馆");
const QString kSuccess = QStringLiteral("数据导出成功，保存为文件[%1]！");
const QString kFailure = QStringLiteral("导出报表错误，您可能未正确安装MS Excel。错误信息：");

// The headings keep their inner double blanks; four headings stand over seven fields, and every
// field is still written.
const QStringList kHeadings{QStringLiteral("题  名"), QStringLiteral("作  者"), QStringLiteral("出版时间"),
                            QStringLiteral("价  格")};

// Seven fields: title, author, ISBN, copies, price (cents), accession date, remark.
db::ResultTable books(int count)
{
    db::ResultTable t;
    t.columns = {QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("isbn"), QStringLiteral("cs"),
                 QStringLiteral("jg"), QStringLiteral("rkrq"), QStringLiteral("fz")};
    for (int i = 0; i < count; ++i)
        t.rows << QVariantList{QStringLiteral("书名%1").arg(i), QStringLiteral("著者%1").arg(i),
                               QStringLiteral("7-5053-%1-X").arg(i, 4, 10, QLatin1Char('0')), i % 4 + 1,
                               qlonglong(1000 + i), QStringLiteral("2005-03-07"), QStringLiteral("备注")};
    return t;
}

// JG in capitals still names the jg column, since names match regardless of case; rkrq arrives as
// text and becomes a date cell.
const FieldTypes kTypes{.money = {QStringLiteral("JG")}, .dates = {QStringLiteral("rkrq")}};

class ExportTest : public ::testing::Test {
protected:
    // Each test gets its own temporary folder; file() names a file inside it.
    QString file(const QString& name = QStringLiteral("目录.xlsx")) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ExportTest, TitleInfoLineHeadingsAndOneRowARecord)
{
    db::ResultTable rows = books(3);
    rows.rows[1][2] = QVariant();  // a Null ISBN: its cell stays empty, the later fields keep their columns
    const Outcome<bool> done = ExportRecordset(kLibrary, rows, file(), QStringLiteral("图书目录"),
                                               QStringLiteral("导出日期：2026-01-02      图书类别：所有类别"),
                                               kHeadings, kTypes);
    EXPECT_TRUE(done.value);
    ASSERT_TRUE(done.notice);
    // The notice is an information notice holding the full path given.
    EXPECT_EQ(*done.notice, info(kSuccess.arg(file())));

    const SheetCells cells = readFirstSheet(file());
    EXPECT_EQ(cells.value(QStringLiteral("A1")).text, QStringLiteral("测试图书馆图书目录"));
    EXPECT_EQ(cells.value(QStringLiteral("A3")).text, QStringLiteral("导出日期：2026-01-02      图书类别：所有类别"));
    QStringList headings;
    for (const QString& cell : {QStringLiteral("A4"), QStringLiteral("B4"), QStringLiteral("C4"), QStringLiteral("D4")})
        headings << cells.value(cell).text;
    EXPECT_EQ(headings, kHeadings);

    // Rows 1, 3 and 4 hold 1 + 1 + 4 cells; records 0 and 2 seven each, record 1 six.
    QMap<int, QList<int>> columnsOfRow;
    // Groups the written cell positions by row to see which columns each row fills.
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const auto [row, column] = cellPosition(it.key());
        columnsOfRow[row] << column;
    }
    // Row 2 is never written, and row 6 lacks column 3, the Null ISBN.
    EXPECT_EQ(columnsOfRow.keys(), (QList<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(columnsOfRow[4], (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(columnsOfRow[5], (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(columnsOfRow[6], (QList<int>{1, 2, 4, 5, 6, 7}));
    // Record 1's copies: 1 % 4 + 1 = 2.
    EXPECT_EQ(cells.value(QStringLiteral("D6")).text, QStringLiteral("2"));
    EXPECT_EQ(cells.value(QStringLiteral("G6")).text, QStringLiteral("备注"));

    // Each field with its type: text (Chinese intact), number, money, date.
    const struct {
        const char* cell;
        CellKind kind;
        QString text;
        QString format;
    } record0[] = {
        {"A5", CellKind::Text, QStringLiteral("书名0"), {}},
        {"B5", CellKind::Text, QStringLiteral("著者0"), {}},
        {"C5", CellKind::Text, QStringLiteral("7-5053-0000-X"), {}},
        {"D5", CellKind::Number, QStringLiteral("1"), {}},
        {"E5", CellKind::Number, QStringLiteral("10"), QStringLiteral("0.00")},
        {"F5", CellKind::Number, QString::number(QDate(1899, 12, 30).daysTo(QDate(2005, 3, 7))), QStringLiteral("yyyy-mm-dd")},
        {"G5", CellKind::Text, QStringLiteral("备注"), {}},
    };
    // Record 0: cs 1 as a plain number, 1000 cents as 10 with two places, and the date text
    // 2005-03-07 as its day number.
    for (const auto& c : record0) {
        SCOPED_TRACE(c.cell);
        const SheetCell cell = cells.value(QString::fromLatin1(c.cell));
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.format, c.format);
    }
}

// Only jg is named as money, so je and bz show what happens to fields in no list.
TEST_F(ExportTest, MoneyOfTwentyFiveFiftyAndFieldsLeftAsDelivered)
{
    db::ResultTable rows;
    rows.columns = {QStringLiteral("jg"), QStringLiteral("je"), QStringLiteral("bz")};
    rows.rows << QVariantList{qlonglong(2550), qlonglong(2550), QStringLiteral("  ")}
              << QVariantList{QStringLiteral("1999"), QVariant::fromValue(Money::fromCents(5)), QVariant()};
    // Both an integer 2550 and the text 1999 in jg are read as cents.
    ASSERT_TRUE(ExportRecordset(kLibrary, rows, file(), {}, {}, {}, {.money = {QStringLiteral("jg")}}).value);
    const SheetCells cells = readFirstSheet(file());
    EXPECT_EQ(cells.value(QStringLiteral("A5")).text, QStringLiteral("25.5"));
    EXPECT_EQ(cells.value(QStringLiteral("A5")).format, QStringLiteral("0.00"));
    EXPECT_EQ(cells.value(QStringLiteral("A6")).text, QStringLiteral("19.99"));
    // Not named as money: the whole number as delivered; a Money value is money anyway.
    EXPECT_EQ(cells.value(QStringLiteral("B5")).text, QStringLiteral("2550"));
    EXPECT_EQ(cells.value(QStringLiteral("B5")).format, QString());
    EXPECT_EQ(cells.value(QStringLiteral("B6")).text, QStringLiteral("0.05"));
    // A field of blanks that is not money keeps its blanks as text; a Null leaves no cell.
    EXPECT_EQ(cells.value(QStringLiteral("C5")).text, QStringLiteral("  "));
    EXPECT_FALSE(cells.contains(QStringLiteral("C6")));
    // An empty title: the library name alone; an empty info line and no headings: nothing.
    EXPECT_EQ(cells.value(QStringLiteral("A1")).text, kLibrary);
    EXPECT_FALSE(cells.contains(QStringLiteral("A3")));
    EXPECT_FALSE(cells.contains(QStringLiteral("A4")));
}

TEST_F(ExportTest, ManyRecordsAllPresentAndNoRecordsGivesTheHeadOnly)
{
    const db::ResultTable rows = books(250);
    ASSERT_TRUE(ExportRecordset(kLibrary, rows, file(), QStringLiteral("图书目录"), QStringLiteral("i"), kHeadings, kTypes).value);
    const SheetCells cells = readFirstSheet(file());
    // A head of 1 + 1 + 4 cells and 250 records of 7 fields: 1756 cells.
    EXPECT_EQ(cells.size(), 1 + 1 + 4 + 250 * 7);
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(cells.value(QStringLiteral("A%1").arg(5 + i)).text, QStringLiteral("书名%1").arg(i));
    // Record 249 sits in row 254 and costs 1000 + 249 = 1249 cents.
    EXPECT_EQ(cells.value(QStringLiteral("E254")).text, QStringLiteral("12.49"));

    // An open recordset with the seven columns but no records.
    db::Recordset empty = db::Recordset::fromTable(books(0));
    const Outcome<bool> done = ExportRecordset(kLibrary, empty, file(QStringLiteral("空.xlsx")), QStringLiteral("图书目录"),
                                               QStringLiteral("i"), kHeadings, kTypes);
    EXPECT_TRUE(done.value);
    EXPECT_EQ(done.message(), kSuccess.arg(file(QStringLiteral("空.xlsx"))));
    // Six cells: the title, the info line and four headings.
    EXPECT_EQ(readFirstSheet(file(QStringLiteral("空.xlsx"))).size(), 6);
}

// The file's refusals say so without the advice about installing a program (the
// workbook is written by the suite itself); the others keep it.
TEST_F(ExportTest, FailuresAreReportedWithTheirReasonAndLeaveNoFile)
{
    // A plain file named a file, used below as if it were a folder.
    QFile plain(file(QStringLiteral("a file")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    db::ResultTable noAmount = books(2);
    // Record 1's jg holds text that is no amount.
    noAmount.rows[1][4] = QStringLiteral("二十元");
    // Never opened, so isOpen() is false.
    db::Recordset closed;
    const struct {
        const char* what;
        // run calls the export for a file name, so every case is checked the same way.
        std::function<Outcome<bool>(const QString&)> run;
        QString fileName;
        QString reasonHas;
        bool fileRefused;
    } cases[] = {
        {"folder that cannot be written",
         [](const QString& f) { return ExportRecordset(kLibrary, books(2), f, QStringLiteral("t"), {}, kHeadings, kTypes); },
         file(QStringLiteral("a file/目录.xlsx")),
         QStringLiteral("不能写入文件“%1”：").arg(file(QStringLiteral("a file/目录.xlsx"))), true},
        {"missing folder",
         [](const QString& f) { return ExportRecordset(kLibrary, books(2), f, QStringLiteral("t"), {}, kHeadings, kTypes); },
         file(QStringLiteral("没有的文件夹/目录.xlsx")),
         QStringLiteral("不能写入文件“%1”：").arg(file(QStringLiteral("没有的文件夹/目录.xlsx"))), true},
        {"money field without an amount",
         [&](const QString& f) { return ExportRecordset(kLibrary, noAmount, f, QStringLiteral("t"), {}, kHeadings, kTypes); },
         file(QStringLiteral("b.xlsx")), QStringLiteral("jg"), false},
        {"closed recordset",
         [&](const QString& f) { return ExportRecordset(kLibrary, closed, f, QStringLiteral("t"), {}, kHeadings, kTypes); },
         file(QStringLiteral("c.xlsx")), QStringLiteral("记录集未打开"), false},
    };
    // Each failure returns false with an information notice, a prefix chosen by whether the file
    // refused the workbook, and a reason after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome<bool> done = c.run(c.fileName);
        EXPECT_FALSE(done.value);
        ASSERT_TRUE(done.notice);
        EXPECT_EQ(done.notice->icon, NoticeIcon::Information);
        if (c.fileRefused)
            EXPECT_TRUE(done.message().startsWith(QStringLiteral("导出报表错误：") + c.reasonHas)) << done.message().toStdString();
        else
            EXPECT_TRUE(done.message().startsWith(kFailure)) << done.message().toStdString();
        EXPECT_TRUE(done.message().contains(c.reasonHas)) << done.message().toStdString();
        EXPECT_FALSE(done.message().endsWith(QStringLiteral("："))) << "the reason is missing";
        // A failed export leaves no file under the name, not even a partial one.
        EXPECT_FALSE(QFile::exists(c.fileName));
    }
    // After all four failures the folder holds only the plain file made at the start.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a file")});
}

}  // namespace
