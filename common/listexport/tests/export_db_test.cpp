// Rows read from the database give the same workbook on SQLite and PostgreSQL:
// prices from their cents, accession dates as date cells, counts and sums as numbers.
#include "common/db/guard/recordset.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"
#include "common/workbook/testing/sheet_reader.h"
#include "common/listexport/export_recordset.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace folium;
using namespace folium::listexport;
using namespace folium::workbook::testing;
using folium::db::testing::DbTest;

namespace {

using ListExportDbTest = DbTest;

// The workbook's day number for a date: days counted from 1899-12-30, so 1900-01-01 is 2.
QString serial(const QDate& date) { return QString::number(QDate(1899, 12, 30).daysTo(date)); }

TEST_P(ListExportDbTest, CopiesWithPricesAndDatesGiveTheSameCellsOnEitherDatabase)
{
    // Prices in cents with one Null, and dates given as a date, a date with a time of day and a
    // Null, spread over two locations.
    const struct {
        const char* tmh;
        QVariant jg;  // cents
        QVariant rkrq;
        const char* cz;
    } copies[] = {
        {"0000001", qlonglong(2550), QDate(2005, 3, 7), "一楼"},
        {"0000002", QVariant(), QDate(2026, 1, 2), "一楼"},
        {"0000003", qlonglong(995), QDateTime(QDate(2026, 1, 2), QTime(9, 30)), "二楼"},
        {"0000004", qlonglong(0), QVariant(), "二楼"},
    };
    // Makes sure a record with key 1 exists, the kzh every copy below carries.
    db::testing::ensureRecord(db(), QStringLiteral("1"));
    for (const auto& c : copies)
        db().execute(QStringLiteral("insert into scxx (kzh,tmh,jc,cz,jg,rkrq,zt) values (?,?,?,?,?,?,?)"),
                     {QStringLiteral("1"), QString::fromLatin1(c.tmh), QString(), QString::fromUtf8(c.cz), c.jg,
                      c.rkrq, QStringLiteral("馆藏")});
    QTemporaryDir dir;

    // Read through a Recordset, so the Recordset overload copies the rows before the table
    // overload writes them.
    db::Recordset list = db::Recordset::openReadOnly(
        db(), QStringLiteral("select tmh,jc,cz,jg,rkrq from scxx order by tmh"));
    const QString listFile = dir.filePath(QStringLiteral("清单.xlsx"));
    // jg is named as money and rkrq as a date; tmh, jc and cz go as delivered.
    ASSERT_TRUE(ExportRecordset(QStringLiteral("测试图书馆"), list, listFile, QStringLiteral("馆藏清单"), QStringLiteral("信息"),
                                {QStringLiteral("条码号"), QStringLiteral("卷册"), QStringLiteral("馆藏地址"),
                                 QStringLiteral("价格"), QStringLiteral("入藏日期")},
                                {.money = {QStringLiteral("jg")}, .dates = {QStringLiteral("rkrq")}})
                    .value);
    const SheetCells cells = readFirstSheet(listFile);
    const struct {
        const char* cell;
        CellKind kind;
        QString text;
        QString format;
    } expected[] = {
        {"A5", CellKind::Text, QStringLiteral("0000001"), {}},
        {"C5", CellKind::Text, QStringLiteral("一楼"), {}},
        {"D5", CellKind::Number, QStringLiteral("25.5"), QStringLiteral("0.00")},
        {"E5", CellKind::Number, serial(QDate(2005, 3, 7)), QStringLiteral("yyyy-mm-dd")},
        {"E6", CellKind::Number, serial(QDate(2026, 1, 2)), QStringLiteral("yyyy-mm-dd")},
        {"D8", CellKind::Number, QStringLiteral("0"), QStringLiteral("0.00")},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.cell);
        const SheetCell cell = cells.value(QString::fromLatin1(e.cell));
        EXPECT_EQ(cell.kind, e.kind);
        EXPECT_EQ(cell.text, e.text);
        EXPECT_EQ(cell.format, e.format);
    }
    // 995 cents give 9.95, compared as a number after reading the cell's text.
    EXPECT_EQ(cells.value(QStringLiteral("D7")).text.toDouble(), 9.95);
    // A date with a time of day: the day and its fraction.
    EXPECT_NEAR(cells.value(QStringLiteral("E7")).text.toDouble(), serial(QDate(2026, 1, 2)).toDouble() + 9.5 / 24, 1e-9);
    EXPECT_EQ(cells.value(QStringLiteral("E7")).format, QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    // Null price, Null date and empty volumes: empty cells.
    for (const char* empty : {"D6", "E8", "B5", "B6", "B7", "B8"})
        EXPECT_FALSE(cells.contains(QString::fromLatin1(empty))) << empty;
    // 1 title + 1 info line + 5 headings + 4 records × 5 fields, less the 6 empty cells listed
    // above: 21.
    EXPECT_EQ(cells.size(), 1 + 1 + 5 + 4 * 5 - 6);

    // Counts and sums per location: numbers, the sums as amounts.
    const db::ResultTable totals = db().select(
        QStringLiteral("select cz,count(*) as cs,sum(jg) as je from scxx group by cz order by cz"));
    const QString totalsFile = dir.filePath(QStringLiteral("合计.xlsx"));
    // An empty title, info line and headings list leave only the library name in A1.
    ASSERT_TRUE(ExportRecordset(QStringLiteral("测试图书馆"), totals, totalsFile, {}, {}, {},
                                {.money = {QStringLiteral("je")}})
                    .value);
    const SheetCells sums = readFirstSheet(totalsFile);
    // Row 5 holds 一楼: count 2, and 2550 cents summed with its Null price left out, 25.5; row 6
    // holds 二楼, 995 + 0 cents, 9.95.
    EXPECT_EQ(sums.value(QStringLiteral("B5")).text, QStringLiteral("2"));
    // The count is named in no list, so it goes as delivered and must still land as a number on
    // each backend.
    EXPECT_EQ(sums.value(QStringLiteral("B5")).kind, CellKind::Number);
    EXPECT_EQ(sums.value(QStringLiteral("C5")).text, QStringLiteral("25.5"));
    EXPECT_EQ(sums.value(QStringLiteral("C6")).text.toDouble(), 9.95);
    EXPECT_EQ(sums.value(QStringLiteral("C6")).format, QStringLiteral("0.00"));
}

FOLIUM_DB_TEST_BACKENDS(ListExportDbTest);

}  // namespace
