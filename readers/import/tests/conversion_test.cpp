// The copy into reader and the pool: defaults, Null values, the pool's
// control number and ISBN, skipped, refused and failing rows.

#include "readers/import/conversion.h"
#include "fixtures.h"
#include "readers/import/open_source.h"

#include "common/db/dates.h"
#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "common/isbn/isbn.h"
#include "common/isbn/publishers.h"

#include <algorithm>
#include <limits>

using namespace folium;
using namespace folium::import;
using folium::db::testing::DbTest;
using folium::import::testing::fixture;

namespace {

// Fixed import date handed to InitColumnMap, so the date defaults (issue date, expiry, birth date,
// cataloguing date) are checked against it rather than the clock.
const QDate kToday(2026, 12, 13);

// Each test runs against every backend named by FOLIUM_DB_TEST_BACKENDS at the end of the file.
class ImportTest : public DbTest {
protected:
    // Opens a fixture with empty credentials and reads the table at that position in tables(), the
    // first by default.
    SourceTable sheet(SourceKind kind, const QString& file, int table = 0) {
        auto src = openSource(kind, fixture(file), {});
        return src->read(src->tables().at(table));
    }
    // The map gets the target's defaults and operator name, then source field i is paired to map
    // row i. Tests that want another pairing overwrite map[i].source afterwards.
    ImportJob job(ImportTarget target, const SourceTable& t) {
        ImportJob j;
        j.target = target;
        j.map = InitColumnMap(target, kToday, "操作员甲");
        pairByPosition(j.map, t.fields.size());
        j.source = t;
        return j;
    }
    QVariantMap readerRow(const QString& card) {
        // An empty map means no reader has that card.
        const auto t = db().select("select dzzh,dzxm,sex,dzdw,dzlx,bzrq,yxq,zt,csrq,dh,dz,szg,qkje from reader where dzzh=?", {card});
        QVariantMap m;
        if (t.rowCount() == 0)
            return m;
        for (int c = 0; c < t.columnCount(); ++c)
            m[t.columns[c].toLower()] = t.value(0, c);
        return m;
    }
};

}  // namespace

// readers.xls has three fields (card, name, sex), paired to map rows 0 to 2. Every other column
// the map names takes its default.
TEST_P(ImportTest, AReaderSheetWithCardNameAndSexTakesTheDefaultsForTheRest) {
    const ImportReport r = runImport(db(), job(ImportTarget::Reader, sheet(SourceKind::Excel, "readers.xls")));
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(closingMessage(r.stored), "数据导入完成，共导入[2]条数据！");
    EXPECT_TRUE(notImportedMessage(r).isEmpty());

    const QVariantMap a = readerRow("0001");
    EXPECT_EQ(a["dzxm"].toString(), "张三");
    EXPECT_EQ(a["sex"].toString(), "女");
    EXPECT_EQ(db::readDate(a["bzrq"]), kToday);
    EXPECT_EQ(db::readDate(a["yxq"]), kToday.addDays(1000));
    EXPECT_EQ(db::readDate(a["csrq"]), kToday);
    EXPECT_EQ(a["zt"].toString(), "有效");
    EXPECT_EQ(a["szg"].toString(), "本馆");
    EXPECT_EQ(a["dzdw"].toString(), "");
    EXPECT_EQ(a["qkje"].toLongLong(), 0) << "columns the map does not name keep the database's defaults";

    // A number typed as the card is stored as the sheet shows it; a Null sex takes "男".
    const QVariantMap b = readerRow("2");
    EXPECT_EQ(b["dzxm"].toString(), "李四");
    EXPECT_EQ(b["sex"].toString(), "男");
}

// Map rows follow readerRow's select order: row 2 is sex and row 7 the status. Row 7 has no source
// here and so takes the changed default.
TEST_P(ImportTest, AnIgnoredSourceAndANullValueBothTakeTheDefault) {
    ImportJob j = job(ImportTarget::Reader, sheet(SourceKind::Excel, "readers.xls"));
    j.map[2].source = kNoSource;  // 〈忽略〉 for the sex
    j.map[7].defaultValue = "停用";
    ASSERT_EQ(runImport(db(), j).stored, 2);
    // With its source ignored, the sex takes the default, just as the Null in the sheet's second
    // row does.
    EXPECT_EQ(readerRow("0001")["sex"].toString(), "男");
    EXPECT_EQ(readerRow("0001")["zt"].toString(), "停用");
}

// The progress callback gets the running count once per source row, so 250 rows give 250 calls
// ending at 250.
TEST_P(ImportTest, TwoHundredFiftyRowsAreCountedAndStored) {
    ImportJob j = job(ImportTarget::Reader, sheet(SourceKind::Excel, "many.xls"));
    QList<int> progress;
    j.progress = [&](int done) { progress << done; };
    const ImportReport r = runImport(db(), j);
    EXPECT_EQ(r.done, 250);
    EXPECT_EQ(progress.size(), 250);
    EXPECT_EQ(progress.last(), 250);
    EXPECT_EQ(closingMessage(r.stored), "数据导入完成，共导入[250]条数据！");
    EXPECT_EQ(db().scalar("select count(*) from reader").toInt(), 250);
    EXPECT_EQ(readerRow("00250")["dzxm"].toString(), "读者250");
}

TEST_P(ImportTest, TheRequiredMarkerIsNeverStoredTheRowIsSkippedAndReported) {
    // Row 2 has a Null name and row 3 a card of only spaces. Both count as missing, so only rows 1
    // and 4 are stored.
    SourceTable t{"s", {"dzzh", "dzxm"}, {{QVariant("1"), QVariant("甲")}, {QVariant("2"), QVariant()},
                                           {QVariant("  "), QVariant("丙")}, {QVariant("4"), QVariant("丁")}}};
    const ImportReport r = runImport(db(), job(ImportTarget::Reader, t));
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(r.skipped.size(), 2);
    // Skipped rows are numbered from 1 in source order, the same numbers the 第[n]条 text shows.
    EXPECT_EQ(r.skipped[0].row, 2);
    EXPECT_EQ(notImportedMessage(r), "以下2条数据未导入：\n第[2]条数据缺少[读者姓名]，未导入\n第[3]条数据缺少[借书证号]，未导入");
    // Neither column holds kRequiredMarker, so a missing required value is never replaced by the
    // marker.
    EXPECT_EQ(db().scalar("select count(*) from reader where dzzh=? or dzxm=?", {kRequiredMarker, kRequiredMarker}).toInt(), 0);
}

TEST_P(ImportTest, RowsTheDatabaseRefusesAreReportedAndNotCounted) {
    // Card 1 exists before the run, so source row 1 collides with it. Rows 2 and 3 share card 2,
    // so row 3 collides once row 2 is stored. Refusals are listed and the run goes on, storing
    // rows 2 and 4.
    db().execute("insert into reader (dzzh, dzxm) values (?, ?)", {"1", "已有"});
    SourceTable t{"s", {"dzzh", "dzxm"}, {{QVariant("1"), QVariant("甲")}, {QVariant("2"), QVariant("乙")},
                                           {QVariant("2"), QVariant("乙二")}, {QVariant("3"), QVariant("丙")}}};
    const ImportReport r = runImport(db(), job(ImportTarget::Reader, t));
    ASSERT_FALSE(r.failure);
    EXPECT_EQ(r.stored, 2);
    ASSERT_EQ(r.refused.size(), 2);
    EXPECT_EQ(r.refused[0].row, 1);
    EXPECT_EQ(r.refused[1].row, 3);
    EXPECT_EQ(closingMessage(r.stored), "数据导入完成，共导入[2]条数据！");
    EXPECT_TRUE(notImportedMessage(r).contains("第[3]条数据被数据库拒绝："));
    // The refused row leaves the existing reader unchanged.
    EXPECT_EQ(readerRow("1")["dzxm"].toString(), "已有");
    EXPECT_EQ(readerRow("2")["dzxm"].toString(), "乙");
}

// Unlike a refusal, a value that cannot be converted ends the run. The failure text names the
// 1-based row, the source field or default, and the target field's caption.
TEST_P(ImportTest, AValueThatDoesNotFitStopsTheRunAndStoresNothing) {
    struct Case {
        int mapRow;
        QVariant value;
        const char* says;
    };
    const Case cases[] = {
        {5, QVariant("明天"), "第[2]条数据，源字段[f5]到目标字段[办证日期]出错："},
        {0, QVariant(QString(60, 'x')), "第[2]条数据，源字段[f0]到目标字段[借书证号]出错："},
        // A number that is no number (a damaged table's double) names its row and field too.
        {5, QVariant(std::numeric_limits<double>::quiet_NaN()),
         "第[2]条数据，源字段[f5]到目标字段[办证日期]出错：[nan]不是有效的数值"},
    };
    for (const Case& c : cases) {
        // Six fields paired by position, so fN feeds map row N: f0 the card, f5 the issue date.
        SourceTable t{"s", {"f0", "f1", "f2", "f3", "f4", "f5"}, {}};
        t.rows << QVariantList{"1", "甲", "男", "", "", "2020-01-02"};
        QVariantList bad{"2", "乙", "男", "", "", "2020-01-02"};
        // Only row 2 carries the bad value; row 1 is valid.
        bad[c.mapRow] = c.value;
        t.rows << bad;
        const ImportReport r = runImport(db(), job(ImportTarget::Reader, t));
        ASSERT_TRUE(r.failure) << c.says;
        EXPECT_TRUE(r.failure->startsWith(c.says)) << r.failure->toStdString();
        // Zero rows although row 1 converted: nothing from a failed run stays in the table.
        EXPECT_EQ(db().scalar("select count(*) from reader").toInt(), 0);
    }
    // A default that is no date names the default.
    SourceTable t{"s", {"dzzh", "dzxm"}, {{QVariant("1"), QVariant("甲")}}};
    ImportJob j = job(ImportTarget::Reader, t);
    j.map[6].defaultValue = "永久";
    const ImportReport r = runImport(db(), j);
    ASSERT_TRUE(r.failure);
    EXPECT_TRUE(r.failure->startsWith("第[1]条数据，默认值[永久]到目标字段[有效期]出错：")) << r.failure->toStdString();
}

TEST_P(ImportTest, APoolImportStoresControlNumberZeroAndConvertsIsbns) {
    // The job's ISBN hook calls CVTISBN on this database, so its routines and a publisher with
    // prefix 7-04- are set up before the run.
    isbn::registerIsbnRoutines(db::ProcedureRegistry::instance());
    isbn::AddPublisher(db(), isbn::Publisher{"7-04-", "高等教育出版社", "北京", "", "", "", ""});
    SourceTable t = sheet(SourceKind::Excel, "books.xls");
    ImportJob j = job(ImportTarget::Tsm, t);
    j.map[11].source = 0;  // even a source for the control number stores "0"
    // The hook is applied to each source ISBN before storing; here it keeps CVTISBN's converted
    // value.
    j.isbn = [&](const QString& isbn) {
        QString text = isbn;
        return isbn::CVTISBN(db(), text).value;
    };
    const ImportReport r = runImport(db(), j);
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    EXPECT_EQ(r.stored, 3);
    // By index: 2 isbn, 4 publication year, 5 control number kzh, 6 operator, 7 to 8 type and
    // format defaults, 10 cataloguing date.
    const auto rows = db().select("select sm,zzmc,isbn,jg,cbn,kzh,czy,lx,kb,ym,bmrq from tsm order by id");
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, 2).toString(), "7-04-000000-1");
    EXPECT_EQ(rows.value(1, 2).toString(), "7-04-000000-8") << "an EAN: its nine digits and a computed check character";
    // The sheet's 36.5 becomes 3650 whole cents.
    EXPECT_EQ(rows.row(0).money("jg"), Money::fromCents(3650));
    EXPECT_EQ(rows.value(0, 4).toString(), "1998");
    EXPECT_EQ(rows.value(1, 1).toString(), "不详");
    // Row 3's year is the default, the year of kToday.
    EXPECT_EQ(rows.value(2, 4).toString(), "2026");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.value(i, 5).toString(), "0");
        EXPECT_EQ(rows.value(i, 6).toString(), "操作员甲");
        EXPECT_EQ(rows.value(i, 7).toString(), "图书");
        EXPECT_EQ(rows.value(i, 8).toString(), "32开");
        EXPECT_EQ(db::readDate(rows.value(i, 10)), kToday);
    }
}

// An ISBN source holding bytes (a general field) stopped the program with an
// exception nothing caught; it stops the run with its row and field instead.
TEST_P(ImportTest, AnIsbnThatIsNoTextStopsTheRunWithItsRowAndField) {
    SourceTable t{"s", {"sm", "isbn"}, {{QVariant("红楼梦"), QVariant("7040000001")},
                                        {QVariant("西游记"), QVariant(QByteArray("\x01\x02"))}}};
    ImportJob j = job(ImportTarget::Tsm, t);
    // Clear every source first, so only the title (row 0) and the ISBN row read from the sheet.
    for (ColumnMapRow& m : j.map) m.source = kNoSource;
    j.map[0].source = 0;
    // The ISBN row is found by its column name, compared without case, instead of by a fixed
    // index.
    const int isbnRow = int(std::find_if(j.map.begin(), j.map.end(), [](const ColumnMapRow& m) {
                                return m.column.compare("ISBN", Qt::CaseInsensitive) == 0;
                            }) - j.map.begin());
    ASSERT_LT(isbnRow, j.map.size());
    j.map[isbnRow].source = 1;
    // An identity hook, so the failure comes from the byte value reaching a text column, not from
    // ISBN conversion.
    j.isbn = [](const QString& isbn) { return isbn; };
    const ImportReport r = runImport(db(), j);
    ASSERT_TRUE(r.failure);
    EXPECT_TRUE(r.failure->startsWith("第[2]条数据，源字段[isbn]到目标字段[")) << r.failure->toStdString();
    EXPECT_TRUE(r.failure->endsWith("二进制数据不能导入文本字段")) << r.failure->toStdString();
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0);
}

TEST_P(ImportTest, PricesAreStoredAsWholeCentsRoundedOnceFromTheDigitsAsWritten) {
    struct Case {
        QVariant price;
        qint64 cents;
    };
    // The cents trace one rounding half away from zero. "12.345" gives 1235. The double 1.005,
    // whose binary value lies just below 1.005, still gives 101, because its written digits are
    // used. 0.1+0.2 gives 30, "-0.005" gives -1, and spaces are trimmed.
    const Case cases[] = {
        {QVariant("12.345"), 1235}, {QVariant(" 8.1 "), 810},   {QVariant(36.5), 3650},
        {QVariant(1.005), 101},     {QVariant(0.1 + 0.2), 30},  {QVariant(qlonglong(7)), 700},
        {QVariant("-0.005"), -1},   {QVariant("12.5000"), 1250},
    };
    SourceTable t{"s", {"sm", "jg"}, {}};
    for (const Case& c : cases)
        t.rows << QVariantList{"书", c.price};
    ImportJob j = job(ImportTarget::Tsm, t);
    // Re-pairs for zero source fields, then gives only map row 0 (title) and row 3 (price) their
    // sources.
    pairByPosition(j.map, 0);
    j.map[0].source = 0;
    j.map[3].source = 1;
    const ImportReport r = runImport(db(), j);
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    const auto rows = db().select("select jg, bmrq from tsm order by id");
    ASSERT_EQ(rows.rowCount(), int(std::size(cases)));
    for (int i = 0; i < rows.rowCount(); ++i) {
        EXPECT_EQ(rows.row(i).money("jg"), Money::fromCents(cases[i].cents)) << cases[i].price.toString().toStdString();
        // With no date source, each row takes the import date as its cataloguing date.
        EXPECT_EQ(rows.row(i).date("bmrq"), kToday);
    }

    // Text that is no amount stops the run.
    t.rows = {{"书", "12元"}};
    j.source = t;
    const ImportReport bad = runImport(db(), j);
    ASSERT_TRUE(bad.failure);
    EXPECT_EQ(*bad.failure, "第[1]条数据，源字段[jg]到目标字段[单价]出错：[12元]不是有效的金额");
}

TEST_P(ImportTest, AGbkFoxProTableImportsItsChineseText) {
    ImportJob j = job(ImportTarget::Reader, sheet(SourceKind::FoxPro, "duzhe.dbf"));
    // Card and name from the table; the address from its memo; the birth date from its date field.
    j.map = InitColumnMap(ImportTarget::Reader, kToday, "");
    j.map[0].source = 0;
    j.map[1].source = 1;
    j.map[8].source = 4;
    j.map[10].source = 6;
    const ImportReport r = runImport(db(), j);
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    EXPECT_EQ(r.stored, 2);
    const QVariantMap a = readerRow("0101");
    EXPECT_EQ(a["dzxm"].toString(), "王小明");
    EXPECT_EQ(a["dz"].toString(), "北京市海淀区");
    EXPECT_EQ(db::readDate(a["csrq"]), QDate(1990, 1, 2));
    EXPECT_EQ(db::readDate(readerRow("0102")["csrq"]), kToday) << "Null date takes the default";
}

FOLIUM_DB_TEST_BACKENDS(ImportTest);
