// Totals over rows as the databases deliver them: money columns come back as
// whole cents, print as amounts with two places, and the sums are exact on both.
#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"
#include "common/report/layout.h"
#include "order_list.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace folium;
using namespace folium::report;
using folium::db::testing::DbTest;

namespace {

using ReportDbTest = DbTest;

// Amount text ("8605.5", "8605.50") -> cents, without floating point.
qint64 cents(const QString& text)
{
    // Turns amount text into cents using only integer parsing: "8605.5" splits into "8605" and
    // "5", the fraction pads to "50", giving 860550; "80" has no point, so its fraction becomes
    // "00" and it gives 8000.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // A third decimal place would be cut off silently by left(2) below, so the test fails on it
    // instead.
    EXPECT_LE(fraction.size(), 2) << text.toStdString();
    fraction = (fraction + QStringLiteral("00")).left(2);
    return whole.toLongLong() * 100 + fraction.toLongLong();
}

TEST_P(ReportDbTest, AcceptanceListTotalsEqualTheLinesPrinted)
{
    db().execute(QStringLiteral("insert into tsdd (ph,ddbh) values (?,?)"), {QStringLiteral("2026-01"), QStringLiteral("DD001")});
    const QString head = db().scalar(QStringLiteral("select id from tsdd")).toString();
    qint64 copies = 0, amount = 0;
    // i % 3 is 0 for 40 of the 120 lines, 1 for 40 and 2 for 40, so 80 lines are accepted, with 40
    // + 80 = 120 copies in all.
    for (int i = 1; i <= 120; ++i) {
        // Prices such as 0.10, 0.20 … 12.00: exact as cents, with binary drift in doubles.
        const qint64 price = 10 * i;
        const int accepted = i % 3;  // a third of the lines have nothing accepted yet
        // The je stored here is price × 3, but the query below recomputes je as jg*yssl. The
        // report's amounts are therefore the accepted ones, which is what `amount` adds up.
        db().execute(QStringLiteral("insert into yelk (ddph,sm,cbs,jg,sl,je,yssl) values (?,?,?,?,?,?,?)"),
                     {head, QStringLiteral("书名%1").arg(i), QStringLiteral("出版社"), Money::fromCents(price).toDbValue(), 3,
                      Money::fromCents(price * 3).toDbValue(), accepted});
        if (accepted > 0) {
            copies += accepted;
            amount += price * accepted;
        }
    }
    // yssl>0 drops the 40 lines with nothing accepted. On backends other than SQLite the head's id
    // is cast to text before it is compared with ddph, because ddph was filled with the id's text
    // form.
    db::Recordset rs = db::Recordset::openReadOnly(
        db(),
        QStringLiteral("select b.sm,b.cbs,b.jg,b.yssl,(b.jg*b.yssl) as je,b.dgy from tsdd a,yelk b where b.yssl>0 "
                       "and b.ddph=%1 and a.ph=? and a.ddbh=? order by b.id")
            .arg(isSqlite() ? QStringLiteral("a.id") : QStringLiteral("cast(a.id as varchar)")),
        {QStringLiteral("2026-01"), QStringLiteral("DD001")});
    ASSERT_EQ(rs.recordCount(), 80);

    auto report = report::testing::orderListDesign();
    report->setDataSource(rs);
    report->sections(3).controls(QStringLiteral("text1")).setDataField(QStringLiteral("sm"));
    report->sections(3).controls(QStringLiteral("text2")).setDataField(QStringLiteral("yssl"));
    report->sections(3).controls(QStringLiteral("text3")).setDataField(QStringLiteral("je")).setMoney(true);
    // Bound by number rather than by name. Control 4 of the footer is Function3, as the error
    // messages in layout_test show.
    report->sections(5).controls(3).setDataField(QStringLiteral("yssl"));
    report->sections(5).controls(4).setDataField(QStringLiteral("je")).setMoney(true);
    const LaidOutReport out = layOut(*report);

    // Adds up every printed line amount across all pages. Comparing this with the printed total
    // shows that each line is printed exactly, with no per-line rounding drift.
    qint64 printed = 0;
    for (const Page& page : out.pages)
        for (const QString& line : page.texts(QStringLiteral("Text3")))
            printed += cents(line);
    const Page& last = out.pages.back();
    EXPECT_EQ(last.texts(QStringLiteral("Function1")), QStringList{QStringLiteral("80")});
    EXPECT_EQ(last.texts(QStringLiteral("Function2")), QStringList{QString::number(copies)});
    ASSERT_EQ(last.texts(QStringLiteral("Function3")).size(), 1);
    EXPECT_EQ(cents(last.texts(QStringLiteral("Function3"))[0]), amount);
    EXPECT_EQ(printed, amount);
    // Only the first page's lines are checked for the two-place amount format.
    for (const QString& line : out.pages.front().texts(QStringLiteral("Text3")))
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(line).hasMatch()) << line.toStdString();
}

// Runs the test once on each database backend that DbTest provides.
FOLIUM_DB_TEST_BACKENDS(ReportDbTest);

}  // namespace
