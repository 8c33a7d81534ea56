// One statement, one answer: each shape below runs on SQLite and on PostgreSQL over
// the same rows and must read back the same through the typed getters.
#include "common/db/guard/recordset.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"
#include "common/money/money.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTimeZone>

using namespace folium::db;
using folium::Money;
using folium::db::testing::DbTest;

namespace {

enum class Read { Text, Int, Date, DateTime, Money, Bool };

struct Case {
    const char* what;
    const char* sql;
    // Positional values for the ? markers, in order. An empty list means the statement carries its
    // values as literals.
    QVariantList binds;
    // Chooses the typed getter that readAll applies to column 0. This way a case checks how a
    // value comes back typed, not only its text.
    Read read;
    const char* expected;  // the rows' first column joined with "|"; "error": refused
};

// Parses the amount with Money::parse and wraps the parsed Money in a QVariant. It then binds as a
// money value, unlike the QString and double binds that the money cases expect to be refused.
QVariant money(const char* amount) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(amount))); }

// The due day of B1, so B1 is due today and B2 is one day overdue. getdate() + 1 then reads as
// 2026-03-11T09:00:00.
const QDateTime kNow(QDate(2026, 3, 10), QTime(9, 0));  // the clock stands at 09:00 on a due day

// The expectations follow from the rows SetUp writes and from kNow. For example, dateadd(day, -1,
// getdate()) is 2026-03-09 09:00, so B1 (due 03-10) and B3 (03-20) pass and B2 (03-09, midnight)
// does not, giving 2. "50_" matches R2's "50%" and R3's "500". Pinyin order reads an, bai, li,
// wang, zhang. The leap-day case counts all three loans, because none is dated 2024-02-29.
const Case kCases[] = {
    // Dates: a date column holds a date whatever was bound.
    {"a loan written with a date-time is found by its day", "select tmh from lt where jcrq = ? order by tmh",
     {QDate(2026, 3, 1)}, Read::Text, "B1"},
    {"a date column compared with a bound date-time compares days",
     "select tmh from lt where jcrq = ? order by tmh", {QDateTime(QDate(2026, 3, 1), QTime(20, 0))}, Read::Text, "B1"},
    {"date-time text in a date column keeps its day", "select jcrq from lt where tmh = 'B3'", {}, Read::Text,
     "2026-03-02"},
    {"a date range includes both days", "select tmh from lt where jcrq between ? and ? order by tmh",
     {QDate(2026, 3, 1), QDate(2026, 3, 2)}, Read::Text, "B1|B3"},
    {"a date-time column against days", "select tmh from scxx where rkrq >= ? and rkrq < ? order by tmh",
     {QDate(2024, 2, 26), QDate(2024, 2, 28)}, Read::Text, "C1|C2"},
    {"a date bound into a date-time column is its midnight", "select tmh from scxx where rkrq = ? order by tmh",
     {QDate(2024, 2, 26)}, Read::Text, "C2"},
    {"a date-time equals no day", "select count(*) from scxx where rkrq = ?", {QDate(2024, 2, 27)}, Read::Int, "0"},
    {"a date-time reads back whole", "select rkrq from scxx where tmh = 'C2'", {}, Read::DateTime,
     "2024-02-26T00:00:00"},
    // Date arithmetic.
    {"a loan due today is not overdue at 09:00", "select tmh from lt where yhrq < getdate() order by tmh", {},
     Read::Text, "B2"},
    {"days overdue count calendar days", "select datediff(day, yhrq, getdate()) from lt order by tmh", {},
     Read::Int, "0|1|-10"},
    {"date column + 1 is the next day", "select yhrq + 1 from lt where tmh = 'B1'", {}, Read::Date, "2026-03-11"},
    {"date column - n", "select yhrq - ? from lt where tmh = 'B1'", {10}, Read::Date, "2026-02-28"},
    {"getdate() + 1 is this time tomorrow", "select getdate() + 1", {}, Read::DateTime, "2026-03-11T09:00:00"},
    {"dateadd of days", "select dateadd(day, -3, yhrq) from lt where tmh = 'B1'", {}, Read::Date, "2026-03-07"},
    {"a date column against a date-time a day back", "select count(*) from lt where yhrq >= dateadd(day, -1, getdate())",
     {}, Read::Int, "2"},
    {"date minus date is refused", "select yhrq - jcrq from lt", {}, Read::Int, "error"},
    {"year of a date", "select year(jcrq) from lt where tmh = 'B1'", {}, Read::Int, "2026"},
    // One clock: the workstation's, through the clock seam.
    {"getdate() is the clock", "select getdate()", {}, Read::DateTime, "2026-03-10T09:00:00"},
    {"today is the clock's date", "select cast(getdate() as date)", {}, Read::Date, "2026-03-10"},
    {"current_date is the clock's date", "select current_date", {}, Read::Date, "2026-03-10"},
    {"current_date - 1 is yesterday", "select count(*) from lt where yhrq = current_date - 1", {}, Read::Int, "1"},
    // Money: exact cents.
    {"three payments of 0.10 clear 0.30", "select count(*) from reader where dzzh = 'R1' and qkje = 0", {},
     Read::Int, "1"},
    {"nothing owed is not more than nothing", "select count(*) from reader where qkje > 0", {}, Read::Int, "1"},
    {"an amount with more places is rounded when written", "select qkje from reader where dzzh = 'R2'", {},
     Read::Money, "12.35"},
    {"sums are exact", "select sum(qkje) from reader", {}, Read::Money, "12.35"},
    {"a decimal text is no amount", "update reader set qkje = ? where dzzh = 'R1'", {QStringLiteral("12.50")},
     Read::Int, "error"},
    // Text.
    {"+ joins isnull()s", "select isnull(dzxm, '') + isnull(dzyj, '') from reader where dzzh = 'R1'", {}, Read::Text,
     "张三"},
    {"+ joins trimmed texts", "select rtrim(dzxm) + ltrim(' 先生') from reader where dzzh = 'R1'", {}, Read::Text,
     "张三先生"},
    {"user is the table", "select count(*) from user", {}, Read::Int, "0"},
    {"right(x, 0) is empty", "select right(dzxm, 0) from reader where dzzh = 'R1'", {}, Read::Text, ""},
    {"right(x, n) beyond the length is all of x", "select right(dzxm, 5) from reader where dzzh = 'R1'", {},
     Read::Text, "张三"},
    {"a longer text than varchar(n) is refused", "insert into lt (tmh) values (?)",
     {QString(60, QLatin1Char('9'))}, Read::Int, "error"},
    // LIKE.
    {"a backslash is a character", "select dzzh from reader where bz like ? order by dzzh",
     {QStringLiteral("C:\\temp%")}, Read::Text, "R1"},
    {"_ matches one character", "select dzzh from reader where bz like ? order by dzzh", {QStringLiteral("50_")},
     Read::Text, "R2|R3"},
    {"typed text is found literally", "select dzzh from reader where bz like ? escape '\\' order by dzzh",
     {likeLiteral(QStringLiteral("50%"), true)}, Read::Text, "R2"},
    {"letters compare without case", "select dzzh from reader where bz like ? order by dzzh",
     {QStringLiteral("%ärger%")}, Read::Text, "R4"},
    {"ASCII letters compare without case", "select dzzh from reader where bz like ? order by dzzh",
     {QStringLiteral("c:%")}, Read::Text, "R1"},
    // Sort order.
    {"names in pinyin order", "select dzxm from reader order by dzxm collate pinyin", {}, Read::Text,
     "安娜|白云|李四|王五|张三"},
    // Binding.
    {"a ? in a comment is no value", "select count(*) from reader where dzzh = ? -- which one?\n",
     {QStringLiteral("R1")}, Read::Int, "1"},
    {"? is null", "select count(*) from reader where ? is null", {QVariant()}, Read::Int, "5"},
    {"fewer values than markers", "select count(*) from reader where dzzh = ? and dzxm = ?", {QStringLiteral("R1")},
     Read::Int, "error"},
    {"two statements in one call", "select 1; delete from reader", {}, Read::Int, "error"},
    // Money: whole cents on both; what PostgreSQL would round is refused on both.
    {"a decimal bound into a money column", "update reader set qkje = ? where dzzh = 'R1'", {12.345}, Read::Int,
     "error"},
    {"a decimal subtracted from a money column", "update reader set qkje = qkje - ? where dzzh = 'R2'", {0.1},
     Read::Int, "error"},
    {"a decimal bound into an insert's money column", "insert into reader (dzzh, qkje) values (?, ?)",
     {QStringLiteral("R9"), 0.5}, Read::Int, "error"},
    {"a decimal literal written into a money column", "update reader set qkje = 0.5 where dzzh = 'R1'", {},
     Read::Int, "error"},
    {"a money column compared with a bound decimal", "select count(*) from reader where qkje > ?", {0.5}, Read::Int,
     "error"},
    {"a money column compared with a decimal literal is exact", "select count(*) from reader where qkje > 1234.5",
     {}, Read::Int, "1"},
    {"whole cents bound as a number are taken", "update reader set qkje = qkje + ? where dzzh = 'R3'", {5},
     Read::Int, ""},
    {"a fraction for a whole-number column", "update tsxj set cnt = ?", {2.5}, Read::Int, "error"},
    {"a whole float for a whole-number column is taken", "insert into tsxj (dzzh, tmh, cnt) values ('R1', 'B1', ?)",
     {2.0}, Read::Int, ""},
    // Dates: a real calendar date in ISO form, or a bound date, on both.
    {"an impossible date literal", "update lt set jcrq = '2024-02-30' where tmh = 'B1'", {}, Read::Int, "error"},
    {"an impossible date bound as text", "update lt set jcrq = ? where tmh = 'B1'", {QStringLiteral("2024-02-30")},
     Read::Int, "error"},
    {"an impossible date the translation cannot see",
     "update lt set jcrq = substr('2024-02-30 10:00', 1, 10) where tmh = 'B1'", {}, Read::Int, "error"},
    {"the server's own words for a date", "select count(*) from lt where jcrq < 'tomorrow'", {}, Read::Int, "error"},
    {"a date in another form", "insert into lt (tmh, jcrq) values ('B9', '2024/3/5')", {}, Read::Int, "error"},
    {"a date in another form, bound", "insert into lt (tmh, jcrq) values (?, ?)",
     {QStringLiteral("B9"), QStringLiteral("2024/3/5")}, Read::Int, "error"},
    {"a leap day is a date", "select count(*) from lt where jcrq <> '2024-02-29'", {}, Read::Int, "3"},
    // Nulls first ascending, last descending (expiry dates that may be empty).
    {"empty expiry dates first ascending", "select dzzh from reader order by yxq, dzzh", {}, Read::Text,
     "R1|R3|R5|R4|R2"},
    {"empty expiry dates last descending", "select dzzh from reader order by yxq desc, dzzh", {}, Read::Text,
     "R2|R4|R1|R3|R5"},
    {"the first of an ordered top", "select top 1 dzzh from reader order by yxq, dzzh", {}, Read::Text, "R1"},
    {"a key that holds no null orders as its index", "select dzzh from reader order by reader.dzzh desc", {},
     Read::Text, "R5|R4|R3|R2|R1"},
    {"a key an outer join leaves empty comes first",
     "select lt.tmh from lt left join reader on reader.dzzh = lt.dzzh and reader.dzzh = 'R2' order by reader.dzzh, lt.tmh",
     {}, Read::Text, "B1|B2|B3"},
    // Case mapping of every script.
    {"upper() of any letter", "select upper(bz) from reader where dzzh = 'R4'", {}, Read::Text, "KEIN ÄRGER"},
    {"lower() of any letter", "select lower(upper(bz)) from reader where dzzh = 'R4'", {}, Read::Text,
     "kein ärger"},
    // Casts and arithmetic.
    {"a cast to int cuts the fraction", "select cast(2.7 as int)", {}, Read::Int, "2"},
    {"a cast to int cuts a negative fraction", "select cast(-2.7 as int)", {}, Read::Int, "-2"},
    {"a cast of number text to int", "select cast(' 42 ' as int)", {}, Read::Int, "42"},
    {"a cast of a bound decimal to int", "select cast(? as int)", {7.9}, Read::Int, "7"},
    {"a cast of text that is no number", "select cast('abc' as int)", {}, Read::Int, "error"},
    {"a cast out of the type's range", "select cast(3000000000 as int)", {}, Read::Int, "error"},
    {"integer division", "select 7 / 2", {}, Read::Int, "3"},
    {"a division by zero", "select 1 / 0", {}, Read::Int, "error"},
    {"a division by a bound zero", "select 10 / ?", {0}, Read::Int, "error"},
    {"a division by a zero column", "select count(*) from reader where 100 / qkje > 1", {}, Read::Int, "error"},
    {"a text column compared with a number", "select count(*) from reader where dzzh = 15", {}, Read::Int, "error"},
    {"a text column compared with a bound number", "select count(*) from lt where tmh = ?", {15}, Read::Int, "0"},
    {"an integer column overflowed", "insert into tsxj (dzzh, tmh, cnt) values ('R1', 'B2', ?)",
     {qint64(3000000000)}, Read::Int, "error"},
    {"an integer column given a fraction by arithmetic", "insert into tsxj (dzzh, tmh, cnt) values ('R1', 'B2', 5 / 2.0)",
     {}, Read::Int, "error"},
    {"trailing blanks beyond varchar(n) are cut", "insert into ltjl (tmh, dzzh) values (?, 'R1')",
     {QStringLiteral("B8") + QString(60, QLatin1Char(' '))}, Read::Int, ""},
    {"a cast to varchar(n) cuts the text", "select cast(dzxm as varchar(1)) from reader where dzzh = 'R1'", {},
     Read::Text, "张"},
    // Typed rows.
    {"x is null reads as a flag", "select dzyj is null from reader where dzzh = 'R1'", {}, Read::Bool, "true"},
    {"count(*) reads as a number", "select count(*) from reader", {}, Read::Int, "5"},
};

// Reads only column 0 of each row, through the getter that read names, and joins the rows with
// "|". "0|1|-10" is therefore three rows in order. A result with no rows joins to "", which is
// what the cases that update or insert successfully expect.
QString readAll(const ResultTable& t, Read read) {
    QStringList out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const Row r = t.row(i);
        switch (read) {
        case Read::Text: out << r.text(0); break;
        case Read::Int: out << QString::number(r.integer(0)); break;
        // Dates and date-times are rendered in ISO form, so the expected strings are compared as
        // text and never parsed.
        case Read::Date: out << r.date(0).toString(Qt::ISODate); break;
        case Read::DateTime: out << r.dateTime(0).toString(Qt::ISODate); break;
        case Read::Money: out << r.money(0).toString(); break;
        // Flags read back as the words "true" or "false" rather than 1 or 0, so a backend that
        // returns a number still has to pass through the boolean getter.
        case Read::Bool: out << (r.boolean(0) ? QStringLiteral("true") : QStringLiteral("false")); break;
        }
    }
    return out.join(QLatin1Char('|'));
}

// Seeds the same rows on each backend before every test. It also fixes the clock at kNow for the
// fixture's lifetime, so getdate() and current_date in the cases are predictable.
class ConformanceTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // gtest does not stop SetUp after a fatal failure in the base class, so this return avoids
        // writing rows to a database that did not set up. gtest then skips the test body.
        if (HasFatalFailure()) return;
        const QString reader = QStringLiteral("insert into reader (dzzh, dzxm, bz, qkje) values (?, ?, ?, ?)");
        // R1's bz holds a backslash and an underscore. The LIKE cases use these to check that a
        // backslash is an ordinary character and that _ matches one character.
        db().execute(reader, {QStringLiteral("R1"), QStringLiteral("张三"), QStringLiteral("C:\\temp\\a_b"), money("0.30")});
        // Written with three places and read back as 12.35. As the only nonzero amount after the
        // payments below, it is also what sum(qkje) returns.
        db().execute(reader, {QStringLiteral("R2"), QStringLiteral("李四"), QStringLiteral("50%"), money("12.345")});
        db().execute(reader, {QStringLiteral("R3"), QStringLiteral("王五"), QStringLiteral("500"), money("0")});
        db().execute(reader, {QStringLiteral("R4"), QStringLiteral("安娜"), QStringLiteral("Kein Ärger"), money("0")});
        db().execute(reader, {QStringLiteral("R5"), QStringLiteral("白云"), QStringLiteral("C-temp"), money("0")});
        // The copies the loans and the cases' loans name (without accession dates).
        for (const char* barcode : {"B1", "B2", "B3", "B9"})
            folium::db::testing::ensureCopy(db(), QString::fromLatin1(barcode));
        // jcrq and yhrq are bound with mixed types on purpose: a date, a date-time and date-time
        // text. The date cases check that each one lands as a day.
        const QString loan = QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)");
        // The 15:30 is dropped by the date column, so B1 is found by 2026-03-01. Its yhrq equals
        // kNow's day, so yhrq < getdate() does not select it at 09:00.
        db().execute(loan, {QStringLiteral("B1"), QStringLiteral("R1"), QDateTime(QDate(2026, 3, 1), QTime(15, 30)),
                            QDate(2026, 3, 10)});
        // The only loan due before kNow's day. datediff(day, yhrq, getdate()) gives 1 for it, and
        // current_date - 1 finds it.
        db().execute(loan, {QStringLiteral("B2"), QStringLiteral("R1"), QDate(2026, 2, 1), QDate(2026, 3, 9)});
        // Date-time text and a 10:00 date-time go into date columns. They keep 2026-03-02 and
        // 2026-03-20, so datediff from 03-10 gives -10.
        db().execute(loan, {QStringLiteral("B3"), QStringLiteral("R2"), QStringLiteral("2026-03-02 08:00:00"),
                            QDateTime(QDate(2026, 3, 20), QTime(10, 0))});
        // scxx.rkrq keeps the time of day. This is what separates the date-time cases from the lt
        // date cases.
        const QString copy = QStringLiteral("insert into scxx (tmh, rkrq) values (?, ?)");
        // At 10:00 on 02-27, so rkrq = 2024-02-27 matches nothing. The half-open range from 02-26
        // to 02-28 still includes it.
        db().execute(copy, {QStringLiteral("C1"), QDateTime(QDate(2024, 2, 27), QTime(10, 0))});
        // A bare date stored as midnight. It is the row that rkrq = 2024-02-26 finds and that
        // reads back as 2024-02-26T00:00:00.
        db().execute(copy, {QStringLiteral("C2"), QDate(2024, 2, 26)});
        // Three subtractions of 0.10 from 0.30 must leave exactly 0. With binary floating point
        // they would not, and qkje = 0 would miss R1.
        for (int i = 0; i < 3; ++i)
            db().execute(QStringLiteral("update reader set qkje = qkje - ? where dzzh = ?"),
                         {money("0.10"), QStringLiteral("R1")});
        // Only R2 and R4 get an expiry date. R1, R3 and R5 stay null, giving R1|R3|R5|R4|R2
        // ascending and R2|R4|R1|R3|R5 descending.
        db().execute(QStringLiteral("update reader set yxq = ? where dzzh = ?"), {QDate(2027, 6, 30), QStringLiteral("R2")});
        db().execute(QStringLiteral("update reader set yxq = ? where dzzh = ?"), {QDate(2026, 9, 1), QStringLiteral("R4")});
    }

    // The fixed time the test clock holds for every case in this fixture.
    folium::platform::TestClock m_clock{kNow};
    // Declared after m_clock, so it is constructed after the clock it refers to and destroyed
    // before it.
    folium::platform::ClockScope m_scope{m_clock};
};

// Runs every case inside one test per backend. EXPECT and ADD_FAILURE let the loop continue, so
// one run reports every case that differs.
TEST_P(ConformanceTest, EachShapeAnswersAlike) {
    for (const Case& c : kCases) {
        QString got;
        try {
            // A new transaction per case, opened before the statement, so each statement runs
            // inside its own.
            Transaction tx(db());  // a refused statement leaves nothing behind
            got = readAll(db().select(QString::fromUtf8(c.sql), c.binds), c.read);
        } catch (const DbError& e) {
            got = QStringLiteral("error");
            // A refusal that was expected only sets got. A refusal that was not expected also
            // reports the driver's message and the statement as it was actually sent.
            if (std::string(c.expected) != "error")
                ADD_FAILURE() << c.what << ": " << e.what() << "\n  as run: " << e.statement().toStdString();
        }
        // Checked for every case, including errors, so a case expecting "error" fails when its
        // statement is accepted.
        EXPECT_EQ(got.toStdString(), c.expected) << c.what << "\n  " << c.sql;
    }
}

// A batch finds its row by key; a key that matches two rows is a conflict, and
// nothing of the batch is stored.
TEST_P(ConformanceTest, ABatchTouchesExactlyOneRowPerChange) {
    // A second lt row with barcode B1, belonging to R2. The recordset below selects only R1's
    // rows, yet its key tmh now matches two rows in the table.
    db().execute(QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)"),
                 {QStringLiteral("B1"), QStringLiteral("R2"), QDate(2026, 3, 2), QDate(2026, 3, 30)});
    // lt is the table the batch writes to and tmh is the key used to locate each changed row.
    Recordset rs = Recordset::open(db(), QStringLiteral("select tmh, dzzh, yhrq from lt where dzzh = ? order by tmh"),
                                   {QStringLiteral("R1")}, QStringLiteral("lt"), {QStringLiteral("tmh")});
    ASSERT_TRUE(rs.find(QStringLiteral("tmh"), QStringLiteral("B1")));
    // The delete is pending until updateBatch, which must refuse it because B1 names two rows.
    rs.deleteCurrent();
    try {
        rs.updateBatch();
        FAIL() << "a key of two rows was taken";
    } catch (const BatchError& e) {
        EXPECT_TRUE(e.isConflict());
    }
    // Both B1 rows remain, so the refused batch stored nothing.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from lt where tmh = 'B1'")).toInt(), 2);
    // Discards the pending delete, so the next updateBatch carries only the B2 change.
    rs.cancelBatch();
    ASSERT_TRUE(rs.find(QStringLiteral("tmh"), QStringLiteral("B2")));
    // B2 matches a single lt row, so this change is stored and read back as 2026-04-01.
    rs.setValue(QStringLiteral("yhrq"), QDate(2026, 4, 1));
    rs.updateBatch();  // a key of one row is stored
    EXPECT_EQ(db().select(QStringLiteral("select yhrq from lt where tmh = 'B2'")).row(0).date(0), QDate(2026, 4, 1));
}

// The server's session keeps the workstation's time zone; a statement with values is
// prepared once per connection and then run again.
TEST_P(ConformanceTest, ServerSessionsKeepTheZoneAndReusePreparedStatements) {
    const QString lookup = QStringLiteral("select dzxm from reader where dzzh = ?");
    // Twenty runs of one statement with a value. On PostgreSQL the count below shows they shared a
    // single prepared statement.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(db().select(lookup, {QStringLiteral("R1")}).row(0).text(0), QStringLiteral("张三"));
    // SQLite has neither pg_prepared_statements nor a server time zone, so only the lookups are
    // checked there.
    if (isSqlite()) return;
    // The pattern looks for the statement with $1 where the ? was. Exactly one entry means the
    // twenty runs did not prepare it again.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from pg_prepared_statements where statement like ?"),
                          {QStringLiteral("%from reader where dzzh = $1%")}).toInt(),
              1);
    const QString zone = db().scalar(QStringLiteral("select current_setting('TimeZone')")).toString();
    const QString system = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    // PostgreSQL writes an offset-only zone name in angle brackets, such as <+08>-08, so such a
    // name cannot equal the system zone id.
    if (zone != system) {  // a zone the server knows only by its offset
        EXPECT_TRUE(zone.startsWith(QLatin1Char('<'))) << zone.toStdString();
    }
    // The server's own clock agrees with the workstation's to the minute.
    const QDateTime server =
        db().select(QStringLiteral("select cast(clock_timestamp() as timestamp(0))")).row(0).dateTime(0);
    // Compared with the real current time, not kNow, since clock_timestamp() is the server's own
    // clock. timestamp(0) drops fractions of a second, and the check allows 60 seconds either way.
    EXPECT_LE(qAbs(server.secsTo(QDateTime::currentDateTime())), 60);
}

// A NUL in a bound text (brought by a file) is dropped alike on both databases,
// by every way of binding: stored, compared and searched for without it.
TEST_P(ConformanceTest, ANulInABoundTextIsDroppedAlike) {
    // A NUL placed between two characters, so dropping it must join 赵 and 六.
    const QString withNul = QStringLiteral("赵") + QChar(0) + QStringLiteral("六");
    db().execute(QStringLiteral("insert into reader (dzzh, dzxm) values (?, ?)"), {QStringLiteral("R9"), withNul});
    EXPECT_EQ(db().select(QStringLiteral("select dzxm from reader where dzzh = 'R9'")).row(0).text(0), "赵六");
    // The pattern ends in the NUL, so it finds R9 only if the NUL is dropped here as it was on
    // insert.
    EXPECT_EQ(db().select(QStringLiteral("select dzzh from reader where dzxm like ?"), {QStringLiteral("%") + withNul})
                  .row(0)
                  .text(0),
              "R9");
    // A third path, separate from execute and select: prepare, then Database::bind, then run.
    QSqlQuery prepared = db().prepare(QStringLiteral("update reader set bz = ? where dzzh = ?"));
    Database::bind(prepared, {withNul, QStringLiteral("R9")});
    db().run(prepared);
    // A fourth path, with named markers. It finds R9 only if both the stored bz value and the
    // bound name lost their NUL.
    EXPECT_EQ(db().selectNamed(QStringLiteral("select bz from reader where dzxm = :name"), {{"name", withNul}})
                  .row(0)
                  .text(0),
              "赵六");
}

FOLIUM_DB_TEST_BACKENDS(ConformanceTest);

}  // namespace
