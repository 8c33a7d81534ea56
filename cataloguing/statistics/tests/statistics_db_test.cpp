// sel_fltj, sel_bmtj and the count by document type against a hand count of a
// small catalogue, on both databases.
#include "cataloguing/statistics/class_statistics.h"
#include "cataloguing/statistics/work_statistics.h"

#include "common/db/guard/procedures.h"
#include "common/db/row.h"
#include "common/db/testing/test_database.h"

#include <QDate>
#include <QDateTime>

using folium::db::testing::DbTest;
namespace db = folium::db;
namespace stats = folium::stats;

namespace {

const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 3);

class StatisticsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        stats::registerStatisticsRoutines(db::ProcedureRegistry::instance());
        // Titles 1 and 3 share a class number; 2 is of class I too (lower case);
        // 4 is of class L (not a main class counted), 5 has none.
        const struct {
            const char* kzh;
            const char* flh;
            QVariant lx;
            QVariant czy;
            QDate bmrq;
        } titles[] = {{"1", "I247", "普通图书", "张", d1}, {"2", " i210", "普通图书", "李", d2},
                      {"3", "I247", "普通图书", "李", d2}, {"4", "L1", "期刊", "张", d3},
                      {"5", "", QVariant(), QVariant(), d3},   {"6", "K9", "地图", "李", QDate(2026, 4, 1)}};
        for (const auto& t : titles)
            db().execute("insert into sm (kzh,sm,flh,lx,czy,bmrq) values (?,?,?,?,?,?)",
                         {t.kzh, QString("书") + t.kzh, t.flh, t.lx, t.czy, t.bmrq});
        const struct {
            const char* tmh;
            const char* kzh;
            const char* cz;
            const char* zt;
            QVariant jg;
            QVariant rkrq;
            QVariant czy;
        } copies[] = {
            {"A1", "1", "一楼书库", "馆藏", 1250, d1, "张"},
            {"A2", "1", "一楼书库", "借出", 1250, d1, "张"},
            {"A3", "2", "二楼书库", "馆藏", 3000, d2, "李"},
            {"A4", "3", "一楼书库", "馆藏", QVariant(), d2, "李"},
            {"A5", "4", "一楼书库", "馆藏", 2000, d3, "张"},
            {"A6", "5", "二楼书库", "馆藏", 500, QDateTime(d3, QTime(15, 30)), "张"},  // late on the last day
            {"A7", "1", "一楼书库", "馆藏", 999, QDate(2026, 4, 1), "张"},               // after the range
            {"A8", "9", "一楼书库", "馆藏", 100, d3, QVariant()},                        // its title is gone
            {"A9", "6", "一楼书库", "馆藏", QVariant(), d2, "李"},
        };
        for (const auto& c : copies) {
            const QString copy = QStringLiteral("insert into scxx (tmh,kzh,cz,zt,jg,rkrq,czy) values (?,?,?,?,?,?,?)");
            const QVariantList values{c.tmh, c.kzh, c.cz, c.zt, c.jg, c.rkrq, c.czy};
            if (QByteArray(c.kzh) == "9")  // as an older version could leave it
                db::testing::writeNamingNothing(db(), copy, values);
            else
                db().execute(copy, values);
        }
    }

    // The rows with anything counted, as "lb zls zcs je jeb kcb" (je in cents, shares in hundredths).
    static QStringList counted(const db::ResultTable& t) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r) {
            const db::Row row = t.row(r);
            if (row.integer(2) == 0) continue;
            out << QString("%1 %2 %3 %4 %5 %6")
                       .arg(row.text(0))
                       .arg(row.integer(1))
                       .arg(row.integer(2))
                       .arg(db::moneyValue(row.value(3)).cents())
                       .arg(stats::shareHundredths(row.value(4)))
                       .arg(stats::shareHundredths(row.value(5)));
        }
        return out;
    }

    static QString labels(const db::ResultTable& t) {
        QString out;
        for (int r = 0; r < t.rowCount(); ++r) out += t.value(r, 0).toString() + ",";
        return out;
    }
};

TEST_P(StatisticsTest, ClassCountMatchesAHandCountAndEmptiesItsRows) {
    const struct {
        const char* location;
        const char* status;
        QDate start, end;
        QStringList rows;
    } cases[] = {
        // I: titles 1, 2, 3 (three control numbers, two class numbers), copies A1-A4;
        // K: A9 without a price; the rest: L (A5), no class (A6), no title (A8).
        {"%", "%", d1, d3, {"I 3 4 5500 6790 5000", "K 1 1 0 0 1250", "其它 3 3 2600 3210 3750"}},
        {"%一楼%", "%", d1, d3, {"I 2 3 2500 5435 5000", "K 1 1 0 0 1667", "其它 2 2 2100 4565 3333"}},
        {"%", "%借出%", d1, d3, {"I 1 1 1250 10000 10000"}},
        {"%", "%", d2, d2, {"I 2 2 3000 10000 6667", "K 1 1 0 0 3333"}},  // one day
        {"%", "%", d3, d3, {"其它 3 3 2600 10000 10000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.location, c.status, c.start.toString(Qt::ISODate),
                                                 c.end.toString(Qt::ISODate)).toStdString());
        const db::ResultTable t = stats::countByClass(db(), c.location, c.status, c.start, c.end);
        ASSERT_EQ(t.rowCount(), 23);
        EXPECT_EQ(labels(t), "A,B,C,D,E,F,G,H,I,J,K,N,O,P,Q,R,S,T,U,V,X,Z,其它,");
        EXPECT_EQ(counted(t), c.rows);
        EXPECT_EQ(db().scalar("select count(*) from fltj").toInt(), 0);
    }
}

TEST_P(StatisticsTest, TwoConnectionsCountingAtOnceEachReadTheirOwnRows) {
    std::unique_ptr<db::Database> other = testDatabase().openAnother();
    stats::runClassCount(db(), "%", "%", d1, d3, "desk-1");
    stats::runClassCount(*other, "%一楼%", "%", d1, d3, "desk-2");
    const db::ResultTable mine = stats::readClassCount(db(), "desk-1");
    const db::ResultTable theirs = stats::readClassCount(*other, "desk-2");
    ASSERT_EQ(mine.rowCount(), 23);
    ASSERT_EQ(theirs.rowCount(), 23);
    EXPECT_EQ(counted(mine).value(0), "I 3 4 5500 6790 5000");
    EXPECT_EQ(counted(theirs).value(0), "I 2 3 2500 5435 5000");

    stats::clearClassCount(db(), "desk-1");  // the first is done while the second still reads
    EXPECT_EQ(stats::readClassCount(db(), "desk-1").rowCount(), 0);
    EXPECT_EQ(counted(stats::readClassCount(*other, "desk-2")), counted(theirs));

    // Counting again under a key replaces its rows instead of adding to them.
    stats::runClassCount(*other, "%", "%", d1, d3, "desk-2");
    EXPECT_EQ(counted(stats::readClassCount(*other, "desk-2")), counted(mine));
}

TEST_P(StatisticsTest, CataloguersCountTheirTitlesAndCopies) {
    const db::ResultTable t = stats::countByCataloguer(db(), d1, d3);
    EXPECT_EQ(t.columns, (QStringList{"czy", "zls", "zcs"}));
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r)
        rows << QString("%1 %2 %3").arg(t.row(r).text(0)).arg(t.row(r).integer(1)).arg(t.row(r).integer(2));
    // No name: title 5 and copy A8; 张: titles 1, 4 and copies A1 A2 A5 A6; 李: titles 2, 3 and A3 A4 A9.
    EXPECT_EQ(rows, (QStringList{" 1 1", "张 2 4", "李 2 3"}));
    EXPECT_EQ(stats::countByCataloguer(db(), QDate(2025, 1, 1), QDate(2025, 1, 2)).rowCount(), 0);
}

TEST_P(StatisticsTest, DocumentTypesCountTitlesByControlNumber) {
    const db::ResultTable t = stats::countByType(db(), "%", d1, d3);
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r)
        rows << QString("%1|%2|%3|%4")
                    .arg(t.value(r, 0).isNull() ? "<null>" : t.value(r, 0).toString())
                    .arg(t.row(r).integer(1))
                    .arg(t.row(r).integer(2))
                    .arg(t.value(r, 3).isNull() ? "<null>" : QString::number(db::moneyValue(t.value(r, 3)).cents()));
    // 普通图书: three titles though two share a class number; 地图: its one copy has no price.
    EXPECT_EQ(rows, (QStringList{"<null>|1|1|500", "地图|1|1|<null>", "普通图书|3|4|5500", "期刊|1|1|2000"}));

    // A location contained in another's name counts both ("书库" matches either floor).
    EXPECT_EQ(stats::countByType(db(), "%二楼%", d1, d3).rowCount(), 2);
    EXPECT_EQ(stats::countByType(db(), "%书库%", d1, d3).rowCount(), 4);
}

FOLIUM_DB_TEST_BACKENDS(StatisticsTest);

}  // namespace
