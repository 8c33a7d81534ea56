// A workbook written and read back as a spreadsheet program reads it.
#include "common/workbook/testing/sheet_reader.h"
#include "common/workbook/workbook.h"
#include "common/platform/testing/small_disk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folium;
using namespace folium::workbook;
using namespace folium::workbook::testing;

namespace {

// Excel's day number of a date (1900 date system).
QString serial(const QDate& date) { return QString::number(QDate(1899, 12, 30).daysTo(date)); }

// Each test gets its own QTemporaryDir, removed after the test. path() names a file in it and
// defaults to book.xlsx.
class WorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("book.xlsx")) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Every case is set through setValue, saved, read back, and compared by kind, text and number
// format.
TEST_F(WorkbookTest, EveryValueLandsWithItsNativeType)
{
    const struct {
        const char* cell;
        QVariant value;
        CellKind kind;
        QString text;
        QString format;
    } cases[] = {
        {"A1", QStringLiteral("测试图书馆图书目录"), CellKind::Text, QStringLiteral("测试图书馆图书目录"), {}},
        {"B1", QStringLiteral(" 前后有空格 "), CellKind::Text, QStringLiteral(" 前后有空格 "), {}},
        {"C1", QStringLiteral("0000123"), CellKind::Text, QStringLiteral("0000123"), {}},  // digits kept as text
        {"A2", 42, CellKind::Number, QStringLiteral("42"), {}},
        {"B2", qlonglong(1234567890123), CellKind::Number, QStringLiteral("1234567890123"), {}},
        {"C2", 2.5, CellKind::Number, QStringLiteral("2.5"), {}},
        {"D2", 0, CellKind::Number, QStringLiteral("0"), {}},
        {"A3", QVariant::fromValue(Money::fromCents(2550)), CellKind::Number, QStringLiteral("25.5"), QStringLiteral("0.00")},
        {"B3", QVariant::fromValue(Money::fromCents(-50)), CellKind::Number, QStringLiteral("-0.5"), QStringLiteral("0.00")},
        {"C3", QVariant::fromValue(Money::fromCents(0)), CellKind::Number, QStringLiteral("0"), QStringLiteral("0.00")},
        {"A4", QDate(2005, 3, 7), CellKind::Number, serial(QDate(2005, 3, 7)), QStringLiteral("yyyy-mm-dd")},
        {"B4", QDateTime(QDate(2026, 1, 2), QTime(0, 0)), CellKind::Number, serial(QDate(2026, 1, 2)),
         QStringLiteral("yyyy-mm-dd")},
        {"C4", QDateTime(QDate(2026, 1, 2), QTime(18, 0)), CellKind::Number, serial(QDate(2026, 1, 2)) + QStringLiteral(".75"),
         QStringLiteral("yyyy-mm-dd hh:mm:ss")},
        // A day before the sheet's first date stays readable as text.
        {"D4", QDate(1899, 12, 30), CellKind::Text, QStringLiteral("1899-12-30"), {}},
        {"A5", true, CellKind::Boolean, QStringLiteral("1"), {}},
    };
    Workbook book;
    for (const auto& c : cases) {
        // cellPosition turns "C4" into row 4, column 3.
        const auto [row, column] = cellPosition(QString::fromLatin1(c.cell));
        book.setValue(row, column, c.value);
    }
    // Null and empty text leave their cells empty; a later value replaces an earlier one.
    book.setValue(6, 1, QVariant());
    book.setText(6, 2, QString());
    book.setText(6, 3, QStringLiteral("先"));
    book.setValue(6, 3, QVariant());
    book.setText(6, 4, QStringLiteral("先"));
    // D6 takes its integer over the earlier text and reads back as "7".
    book.setInteger(6, 4, 7);
    book.save(path());

    const SheetCells cells = readFirstSheet(path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        ASSERT_TRUE(cells.contains(QString::fromLatin1(c.cell)));
        const SheetCell cell = cells.value(QString::fromLatin1(c.cell));
        EXPECT_EQ(cell.kind, c.kind);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.format, c.format);
    }
    EXPECT_FALSE(cells.contains(QStringLiteral("A6")));
    EXPECT_FALSE(cells.contains(QStringLiteral("B6")));
    EXPECT_FALSE(cells.contains(QStringLiteral("C6")));
    EXPECT_EQ(cells.value(QStringLiteral("D6")).text, QStringLiteral("7"));
    // The cases plus D6: A6, B6 and C6 were left empty.
    EXPECT_EQ(cells.size(), int(std::size(cases)) + 1);
    // The single worksheet is added without a name and reads back as Sheet1.
    EXPECT_EQ(sheetNames(path()), QStringList{QStringLiteral("Sheet1")});
}

// Each of the 10000 amounts from 0 to 9999 cents, plus three large or negative ones, goes into
// column A, one per row.
TEST_F(WorkbookTest, MoneyCellsHoldTheAmountOfTheirCents)
{
    // Every amount from 0.00 to 99.99 and some large ones: the number in the file is
    // the amount itself (read back and shown with two places it is the same cents).
    Workbook book;
    QList<qint64> amounts;
    for (qint64 c = 0; c < 10000; ++c)
        amounts << c;
    amounts << 99999999 << 123456789012 << -1999;
    for (int i = 0; i < amounts.size(); ++i)
        book.setMoney(i + 1, 1, Money::fromCents(amounts[i]));
    book.save(path());
    const SheetCells cells = readFirstSheet(path());
    for (int i = 0; i < amounts.size(); ++i) {
        const SheetCell cell = cells.value(QStringLiteral("A%1").arg(i + 1));
        bool ok = false;
        const double number = cell.text.toDouble(&ok);
        ASSERT_TRUE(ok) << cell.text.toStdString();
        // Read back and shown with two places, the number must give the same text as Money itself.
        EXPECT_EQ(QString::number(number, 'f', 2), Money::fromCents(amounts[i]).toString());
        // The double parsed from the file must equal cents / 100.0, the division write() performs,
        // so any digit lost in the file fails here.
        EXPECT_EQ(number, double(amounts[i]) / 100.0);
    }
}

TEST_F(WorkbookTest, AFailedSaveLeavesNoFileAndKeepsTheOldOne)
{
    // The old workbook that every failing save must leave untouched.
    Workbook good;
    good.setText(1, 1, QStringLiteral("旧的工作簿"));
    good.save(path());

    struct Case {
        const char* what;
        Workbook book;
        QString fileName;
        QString reasonHas;
    };
    // A plain file, so "a file/book.xlsx" cannot be created under it.
    QFile plainFile(path(QStringLiteral("a file")));
    ASSERT_TRUE(plainFile.open(QIODevice::WriteOnly));
    plainFile.close();
    std::vector<Case> cases;
    cases.push_back({"missing folder", good, path(QStringLiteral("no such folder/book.xlsx")), QStringLiteral("不能写入文件")});
    cases.push_back({"folder is a file", good, path(QStringLiteral("a file/book.xlsx")), QStringLiteral("不能写入文件")});
    cases.push_back({"no name", good, QString(), QStringLiteral("没有给出文件名")});
    Workbook tooLong;
    tooLong.setText(1, 1, QStringLiteral("新的"));
    // 32768 characters is one more than the 32767 a cell holds.
    tooLong.setText(2, 2, QString(32768, QLatin1Char('x')));
    cases.push_back({"text beyond a cell", tooLong, path(), QStringLiteral("单元格B2：")});
    Workbook beyond;
    // Row 1048577 is one past the last row, so the error names the place in words.
    beyond.setText(1048577, 1, QStringLiteral("x"));
    cases.push_back({"row beyond the sheet", beyond, path(), QStringLiteral("单元格第1048577行第1列：超出工作表的范围")});

    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.book.save(c.fileName);
            ADD_FAILURE() << "saved";
        } catch (const WorkbookError& e) {
            EXPECT_TRUE(e.message().contains(c.reasonHas)) << e.message().toStdString();
            // The reason the system gave follows the file name.
            if (c.reasonHas == QStringLiteral("不能写入文件")) {
                // For a file error, the text after the first full-width colon, which follows the
                // quoted file name, is the system's reason and must not be empty.
                EXPECT_FALSE(e.message().section(QStringLiteral("："), 1).trimmed().isEmpty()) << e.message().toStdString();
            }
        }
        // Cases that target path() are skipped, because book.xlsx must still exist there as the
        // old workbook.
        if (!c.fileName.isEmpty() && c.fileName != path()) {
            EXPECT_FALSE(QFile::exists(c.fileName));
        }
    }
    // The workbook under the name is still the old one, and nothing else was left behind.
    EXPECT_EQ(readFirstSheet(path()).value(QStringLiteral("A1")).text, QStringLiteral("旧的工作簿"));
    // Only the plain file and the old workbook remain, so no temporary file was left beside the
    // target.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("a file"), QStringLiteral("book.xlsx")}));
}

// TMPDIR is pointed at a plain file; save must still succeed, because its scratch goes to the
// target's folder.
TEST_F(WorkbookTest, IsMadeBesideItsFileWithoutTheTemporaryFolder)
{
    // A temporary folder that cannot be used (a plain file): the workbook needs none.
    QTemporaryDir elsewhere;
    QFile notAFolder(elsewhere.filePath(QStringLiteral("not a folder")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    // qgetenv gives a null array when TMPDIR is unset, so the restore below unsets it rather than
    // setting it empty.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    Workbook book;
    book.setText(1, 1, QStringLiteral("目录"));
    for (int r = 2; r <= 200; ++r)
        book.setInteger(r, 1, r);
    try {
        book.save(path());
    } catch (const WorkbookError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    // Restored before the checks, so that a failing check does not leave TMPDIR broken for later
    // tests.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    EXPECT_EQ(readFirstSheet(path()).value(QStringLiteral("A1")).text, QStringLiteral("目录"));
    // Hidden is included so that dotted scratch files would be seen too.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("book.xlsx")});
}

TEST(WorkbookOnAFullDisk, SaysSoAndLeavesNoFile) {
    platform::testing::SmallDisk disk(QStringLiteral("size=16k"));
    // The test is skipped, with the reason, where no small disk can be mounted.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    Workbook book;  // texts that do not compress: far more than the disk holds
    for (int r = 1; r <= 3000; ++r)
        book.setText(r, 1, QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(r), QCryptographicHash::Sha1).toHex()));
    const QString target = disk.filePath(QStringLiteral("list.xlsx"));
    try {
        book.save(target);
        ADD_FAILURE() << "saved";
    } catch (const WorkbookError& e) {
        // The message names the target file and then the full disk with its folder.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("不能写入文件“%1”：磁盘空间不足：文件夹[%2]").arg(target, disk.path())))
            << e.message().toStdString();
    }
    // Hidden is included: no temporary or partial file may remain on the small disk.
    EXPECT_TRUE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
