/*
 * Checks Dialect::translate, which rewrites statements written in the SQL Server shape into SQLite
 * or PostgreSQL text. Each case in kCases gives one input and its expected output for both kinds.
 * Further tests check the order list translate() reports for bound values that moved and for clock
 * values it adds. They also check the shapes it refuses with DbError, and the name helpers
 * checkedIdentifier, quoteIdentifier, quotedAnyName and isPlainIdentifier.
 */
#include "common/db/dialect.h"
#include "common/db/db_error.h"

#include <gtest/gtest.h>

using namespace folium::db;

namespace {

// One input statement and the exact text expected from each Dialect kind.
struct Case {
    const char* in;
    const char* sqlite;
    const char* pg;
};

// Bracketed names become lowercase double-quoted names, with "]]" undone and '"' doubled. The top
// clause moves to a limit before a closing ';' or comment. getdate() becomes a bound '?'. On
// PostgreSQL, like becomes ilike with escape '' unless an escape is given, and order by items gain
// nulls first, or nulls last when descending. For example, "select top 1 jbsm from fzfl where jb
// like ? order by id" becomes "... ilike ? escape '' order by id nulls first limit 1". Text in
// quotes, $$ and E'' is left alone.
const Case kCases[] = {
    {"select * from [user] where dlm=?", "select * from \"user\" where dlm=?", "select * from \"user\" where dlm=?"},
    {"select [A\"b]]c] from t", "select \"a\"\"b]c\" from t", "select \"a\"\"b]c\" from t"},
    {"select top 0 * from tsm", "select * from tsm limit 0", "select * from tsm limit 0"},
    {"select top 1 jbsm from fzfl where jb like ? order by id", "select jbsm from fzfl where jb like ? order by id limit 1",
     "select jbsm from fzfl where jb ilike ? escape '' order by id nulls first limit 1"},
    {"select * from sm where kzh in (select distinct top ? kzh from scxx where rkrq = ?)",
     "select * from sm where kzh in (select distinct kzh from scxx where rkrq = ? limit ?)",
     "select * from sm where kzh in (select distinct kzh from scxx where rkrq = ? limit ?)"},
    // The clock is a bound value; compared with a date column it is today's date.
    {"delete from tsyj where sxrq < getdate()", "delete from tsyj where sxrq < ?",
     "delete from tsyj where sxrq < cast(? as date)"},
    {"select datediff(day,a.yhrq,getdate()) as cq from lt a",
     "select cast(julianday(date(?)) - julianday(date(a.yhrq)) as integer) as cq from lt a",
     "select (cast(cast(? as timestamp(0)) as date) - cast(a.yhrq as date)) as cq from lt a"},
    {"select getdate() + 1, bmrq - ?, dateadd(day, 2, a.yhrq) from sm, lt a",
     "select datetime(?, cast(1 as text) || ' days'), date(bmrq, cast(0 - (?) as text) || ' days'), "
     "date(a.yhrq, cast(2 as text) || ' days') from sm, lt a",
     "select (cast(? as timestamp(0)) + cast(1 as integer) * interval '1 day'), (bmrq + cast(0 - (?) as integer)), "
     "(a.yhrq + cast(2 as integer)) from sm, lt a"},
    {"select isnull(a,'') + isnull(b,''), rtrim(a) + ltrim(b) from user where user.id = 1",
     "select coalesce(a, '') || coalesce(b, ''), rtrim(a) || ltrim(b) from \"user\" where \"user\".id = 1",
     "select coalesce(a, '') || coalesce(b, ''), rtrim(a) || ltrim(b) from \"user\" where \"user\".id = 1"},
    {"select $$a + 'b' [x]$$, E'it\\'s + ''', arr[1], xm from reader order by xm collate pinyin",
     "select $$a + 'b' [x]$$, E'it\\'s + ''', arr[1], xm from reader order by xm collate pinyin",
     "select $$a + 'b' [x]$$, E'it\\'s + ''', arr[1], xm from reader order by xm collate \"zh-x-icu\" nulls first"},
    {"select 1 from t where ? is null and x like ? escape '!' and y like ? /* a ? here */",
     "select 1 from t where ? is null and x like ? escape '!' and y like ?  ",
     "select 1 from t where cast(? as text) is null and x ilike ? escape '!' and y ilike ? escape ''  "},
    {"select c.flh +'/'+ cast(c.zch as nvarchar(50)) zch from sm c",
     "select c.flh ||'/'|| substr(cast(c.zch as text), 1, 50) zch from sm c",
     "select c.flh ||'/'|| cast(c.zch as varchar(50)) zch from sm c"},
    {"where c.nf>= year(?) and zz = 1 + 2", "where c.nf>= cast(strftime('%Y', ?) as integer) and zz = 1 + 2",
     "where c.nf>= cast(extract(year from cast(? as timestamp)) as integer) and zz = 1 + 2"},
    {"where cast(b.dysj as datetime)>=cast(? as datetime)", "where datetime(b.dysj)>=datetime(?)",
     "where cast(b.dysj as timestamp(0))>=cast(? as timestamp(0))"},
    // A cast to a whole number cuts the fraction off and refuses text that is no number, on both.
    {"select max(cast(kzh as int )) from sm", "select max(cast_integer(kzh, 32)) from sm",
     "select max(cast(trunc(cast(kzh as numeric)) as integer)) from sm"},
    {"select right(a.sm,9), len(x), isnull(y,'') from sm a",
     "select substr(a.sm, max(length(a.sm) - (9) + 1, 1)), length(rtrim(x)), coalesce(y, '') from sm a",
     "select right(a.sm, 9), length(rtrim(x)), coalesce(y, '') from sm a"},
    {"set dzdw=substring(dzdw,1,charindex(?,dzdw,1)-1) + ? + x", "set dzdw=substr(dzdw, 1, instr(dzdw, ?)-1) || ? || x",
     "set dzdw=substr(dzdw, 1, strpos(dzdw, ?)-1) || ? || x"},
    {"select 'a' + b + c, d + e from t", "select 'a' || b || c, d + e from t", "select 'a' || b || c, d + e from t"},
    {"select N'中文', '[user] top 5 getdate()' from t", "select '中文', '[user] top 5 getdate()' from t",
     "select '中文', '[user] top 5 getdate()' from t"},
    {"select top (5) * from sm order by kzh;", "select * from sm order by kzh limit 5;",
     "select * from sm order by kzh nulls first limit 5;"},
    // An order by written with limit / offset: the nulls order goes before them.
    {"select a from t order by b limit 5", "select a from t order by b limit 5",
     "select a from t order by b nulls first limit 5"},
    {"select a from t order by b desc, c limit ? offset ?", "select a from t order by b desc, c limit ? offset ?",
     "select a from t order by b desc nulls last, c nulls first limit ? offset ?"},
    // Nulls first ascending, last descending, on both; an item that says so itself is left alone.
    {"select a from t where b in (select c from u order by d) order by e desc, f, g nulls last",
     "select a from t where b in (select c from u order by d) order by e desc, f, g nulls last",
     "select a from t where b in (select c from u order by d nulls first) order by e desc nulls last, f nulls first, "
     "g nulls last"},
    // A not-null column named with its table keeps its index's order; a nullable one, one an
    // outer join may leave empty or a name given to other rows gets nulls first.
    {"select top 100 dzzh from reader where dzxm like ? order by reader.dzzh",
     "select dzzh from reader where dzxm like ? order by reader.dzzh limit 100",
     "select dzzh from reader where dzxm ilike ? escape '' order by reader.dzzh limit 100"},
    {"select lt.tmh from lt, reader where lt.dzzh = reader.dzzh order by lt.dzzh, reader.dzzh desc",
     "select lt.tmh from lt, reader where lt.dzzh = reader.dzzh order by lt.dzzh, reader.dzzh desc",
     "select lt.tmh from lt, reader where lt.dzzh = reader.dzzh order by lt.dzzh nulls first, reader.dzzh desc"},
    {"select lt.tmh from lt left join reader on lt.dzzh = reader.dzzh order by reader.dzzh",
     "select lt.tmh from lt left join reader on lt.dzzh = reader.dzzh order by reader.dzzh",
     "select lt.tmh from lt left join reader on lt.dzzh = reader.dzzh order by reader.dzzh nulls first"},
    {"select dzzh from lt reader order by reader.dzzh", "select dzzh from lt reader order by reader.dzzh",
     "select dzzh from lt reader order by reader.dzzh nulls first"},
    {"select [a]]b], [C] from t", "select \"a]b\", \"c\" from t", "select \"a]b\", \"c\" from t"},
    // The library's schema, which a terminal's statements name: the file's tables have none.
    {"select a.kzh from public.sm a where a.kzh in (select b.kzh from public . scxx b) and x.public.y = '1'",
     "select a.kzh from sm a where a.kzh in (select b.kzh from scxx b) and x.public.y = '1'",
     "select a.kzh from public.sm a where a.kzh in (select b.kzh from public . scxx b) and x.public.y = '1'"},
    // SQLite refuses a division by zero as PostgreSQL does.
    {"select a / b, c % (d + 1), e / 2, f / t.g, h / isnull(i, 1) from t",
     "select a / nonzero(b), c % nonzero((d + 1)), e / 2, f / nonzero(t.g), h / nonzero(coalesce(i, 1)) from t",
     "select a / b, c % (d + 1), e / 2, f / t.g, h / coalesce(i, 1) from t"},
    {"select cast(a as nvarchar(max)), cast(b as smallint) from t", "select cast(a as text), cast_integer(b, 16) from t",
     "select cast(a as varchar), cast(trunc(cast(b as numeric)) as smallint) from t"},
    {"insert into sm (kzh, sm) values (?, ?)", "insert into sm (kzh, sm) values (?, ?)",
     "insert into sm (kzh, sm) values (?, ?)"},
    // A + before N'text' joins text; a + before a cast to a number adds, whatever the column is called.
    {"select flh + N'/' + zch from sm", "select flh || '/' || zch from sm", "select flh || '/' || zch from sm"},
    {"select kcs + cast(charge as int) from t", "select kcs + cast_integer(charge, 32) from t",
     "select kcs + cast(trunc(cast(charge as numeric)) as integer) from t"},
    // The limit stays in front of a comment that ends the statement; the comment goes.
    {"select top 1 kzh from sm -- newest first?\n", "select kzh from sm limit 1 \n",
     "select kzh from sm limit 1 \n"},
    {"select stop, top_n from [a\"b]", "select stop, top_n from \"a\"\"b\"", "select stop, top_n from \"a\"\"b\""},
};

TEST(Dialect, TranslatesSqlServerShapes) {
    // Both kinds translate the same input, so one case pins down both outputs side by side.
    const Dialect sqlite(Kind::SQLite), pg(Kind::PostgreSQL);
    for (const Case& c : kCases) {
        // Comparing std::string makes a failure print the full expected and actual statements.
        EXPECT_EQ(sqlite.translate(QString::fromUtf8(c.in)).toStdString(), c.sqlite) << c.in;
        EXPECT_EQ(pg.translate(QString::fromUtf8(c.in)).toStdString(), c.pg) << c.in;
    }
}

// Element i of the order list names which caller value fills the i-th '?' of the output. kClockNow
// and kClockToday mark a '?' filled by the clock. For example, "top ?" moves after "rkrq = ?", so
// the order is {1, 0, 2}, and a '?' inside a comment is no value.
TEST(Dialect, ReportsValuesThatMovedPlace) {
    struct OrderCase {
        const char* in;
        QList<int> order;
    };
    const OrderCase cases[] = {
        {"select * from sm where kzh in (select distinct top ? kzh from scxx where rkrq = ?) and sm like ?", {1, 0, 2}},
        {"select datediff(day, ?, ?), ? from t", {1, 0, 2}},
        {"select charindex(?, ?) from t", {1, 0}},
        {"select a from t where b = ? and c = ?", {0, 1}},
        {"select dateadd(day, ?, a.yhrq), ?, getdate() from lt a", {0, 1, kClockNow}},
        {"select 1 from lt where yhrq < getdate() -- ?\n", {kClockToday}},
        {"select current_date, now(), localtimestamp(0) from t", {kClockToday, kClockNow, kClockNow}},
    };
    // Both kinds must report the same order for every case.
    for (Kind kind : {Kind::SQLite, Kind::PostgreSQL})
        for (const OrderCase& c : cases) {
            QList<int> order;
            // The second argument receives the order list; the translated text is not checked
            // here.
            Dialect(kind).translate(QString::fromUtf8(c.in), &order);
            EXPECT_EQ(order, c.order) << c.in;
        }
}

TEST(Dialect, RefusesShapesItCannotTranslate) {
    const Dialect d(Kind::SQLite);
    // Refused shapes: datediff and dateadd with month, charindex with a start position, a top with
    // no number, an unclosed parenthesis, top percent, top with ties, a date minus a date, a
    // fraction of a day added, and more than one statement. Also refused are a division by a
    // literal zero, fractional literals written to columns, a bare number compared with dzzh in
    // either order, text that is not an ISO date, and the reserved marker character.
    for (const char* sql : {"select datediff(month, a, b) from t", "select charindex('a', b, 3) from t",
                            "select top from t", "select (a from t", "select top 10 percent * from sm",
                            "select top 5 with ties * from sm order by kzh", "select bmrq - bmrq from sm",
                            "select getdate() + 0.5", "select 1; select 2", "delete from sm; drop table sm",
                            "select dateadd(month, 1, bmrq) from sm",
                            // Shapes the two databases would answer differently.
                            "select 1 / 0", "select a % 0.0 from t", "update reader set qkje = 0.5",
                            "update reader set qkje = qkje - 0.1 where dzzh = ?",
                            "insert into reader (dzzh, qkje) values ('1', 1.5)", "update tsxj set cnt = 2.5",
                            "select count(*) from reader where dzzh = 15", "select 1 from reader where 15 = dzzh",
                            "select count(*) from lt where jcrq < 'tomorrow'", "update lt set jcrq = '2024/3/5'",
                            "insert into lt (tmh, jcrq) values ('a', '2024-02-30')", "select cast('tomorrow' as date)",
                            "select '\xEF\xB7\x90' from t"})  // U+FDD0, the translation's own marker
        EXPECT_THROW(d.translate(QString::fromUtf8(sql)), DbError) << sql;
}

TEST(Dialect, NamesAreCheckedAndQuoted) {
    const QStringList lists{QStringLiteral("dzlx"), QStringLiteral("dzdw"), QStringLiteral("gczt")};
    // checkedIdentifier accepts only names in the given list, matched without regard to case and
    // returned lowercase. Extra text or a name not in the list throws.
    EXPECT_EQ(checkedIdentifier(QStringLiteral("DZLX"), lists), QStringLiteral("dzlx"));
    EXPECT_THROW(checkedIdentifier(QStringLiteral("dzlx; drop table sm"), lists), DbError);
    EXPECT_THROW(checkedIdentifier(QStringLiteral("jg"), lists), DbError);
    // quoteIdentifier lowercases and double-quotes a name ("User" becomes "\"user\""), and throws
    // when the name holds '"'.
    EXPECT_THROW(Dialect(Kind::PostgreSQL).quoteIdentifier(QStringLiteral("a\"b")), DbError);
    EXPECT_EQ(Dialect(Kind::SQLite).quoteIdentifier(QStringLiteral("User")), QStringLiteral("\"user\""));
    // Any name the server holds keeps its case and its own quotes, doubled.
    EXPECT_EQ(quotedAnyName(QStringLiteral("Lib \"1\"")), QStringLiteral("\"Lib \"\"1\"\"\""));
    // A plain name may hold an underscore and a digit, but not lead with a digit.
    EXPECT_TRUE(isPlainIdentifier(QStringLiteral("user_2")));
    // Digits other than ASCII ones do not count, nor do blanks or an empty name.
    for (const char16_t* name : {u"2a", u"a\uFF11", u"\u0663a", u"a b", u""})  // fullwidth and Arabic-Indic digits
        EXPECT_FALSE(isPlainIdentifier(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
}

}  // namespace
