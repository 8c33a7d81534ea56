// Reader, circulation, printing, acquisition and periodical tables: the column
// positions the programs bind to, the keys and defaults they rely on, and values
// that must come back exactly (photographs, money, dates).

#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"

#include <QByteArray>
#include <QDate>

using folium::db::DbError;
using folium::db::testing::DbTest;

namespace {

class AreaSchemaTest : public DbTest {
};

TEST_P(AreaSchemaTest, TablesReadByPositionKeepTheirColumnOrder) {
    struct Case {
        const char* table;
        QStringList columns;
    };
    QStringList labelTemplate;
    for (char c = 'a'; c <= 'z'; ++c) labelTemplate << QString(QLatin1Char(c));
    for (int i = 1; i <= 10; ++i) labelTemplate << QStringLiteral("a%1").arg(i);

    const QList<Case> cases = {
        {"reader", {"dzzh", "pass", "dzxm", "qkje", "dzyj", "dh", "dz", "bz", "zt", "sex", "dzdw", "szg",
                    "dzlx", "csrq", "bzrq", "yxq", "zp"}},
        {"dzbz", {"dzzh", "dzxm", "sex", "dzlx", "yxq"}},
        {"fk", {"id", "tmh", "dzzh", "fklb", "fkje", "fkrq", "qkje", "jkrq"}},
        {"ltjl", {"id", "tmh", "dzzh", "jsrq", "hsrq"}},
        {"tsdy", {"tmh", "kzh", "jc", "cz", "zt", "jg", "rkrq", "lb", "czy"}},
        {"bqcs", {"dyfx", "zzkd", "zzcd", "hs", "ls", "hj", "jj", "dycd", "dygd", "tp", "bt", "lf", "rt",
                  "frnt", "ftbd", "ftsz", "fa", "za", "ja"}},
        {"bqmb", labelTemplate},
        {"fltj", {"lb", "zls", "zcs", "je", "jeb", "kcb", "caller", "xh"}},
        {"qkml", {"id", "bkmc", "yfdh", "issn", "fxdz", "wxlx", "fxlb", "bkjb", "yz", "dj", "tdf", "bz"}},
        {"qkdh", {"id", "dhhm", "dhxm", "qkbh", "dysj", "dyqs", "dysl", "je", "bz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(columnsOf(c.table), c.columns);
    }
    // The tables whose columns the programs always name only have to exist.
    for (const char* table : {"lt", "tsxj", "tsyj", "dymb", "tsdd", "yelk", "ddgl"})
        EXPECT_TRUE(db().tableExists(table)) << table;
}

TEST_P(AreaSchemaTest, KeysRefuseASecondRowOnlyWhereOneIsTheRule) {
    struct Case {
        const char* insert;
        QVariantList first;
        QVariantList second;
        bool refused;
    };
    const QList<Case> cases = {
        // Card numbers are the readers' key, compared as text.
        {"insert into reader (dzzh,dzxm) values (?,?)", {"000001", "甲"}, {"000001", "乙"}, true},
        {"insert into reader (dzzh,dzxm) values (?,?)", {"000002", "甲"}, {"2", "乙"}, false},
        // One renewal counter per reader and copy.
        {"insert into tsxj (dzzh,tmh,cnt) values (?,?,?)", {"000001", "0000001", 1}, {"000001", "0000001", 1}, true},
        // One issue row per periodical, year and issue number.
        {"insert into ddgl (qkbh,nf,qs,ydsl) values (?,?,?,?)", {1, 2004, 3, 2}, {1, 2004, 3, 5}, true},
        {"insert into ddgl (qkbh,nf,qs,ydsl) values (?,?,?,?)", {1, 2004, 4, 2}, {1, 2005, 4, 2}, false},
        // A second loan row of a copy is stored (the start-up clean-up removes both).
        {"insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)", {"0000009", "000001", QDate(2004, 5, 6), QDate(2004, 6, 5)},
         {"0000009", "000002", QDate(2004, 5, 6), QDate(2004, 6, 5)}, false},
        // Several readers may reserve one copy.
        {"insert into tsyj (dzzh,tmh) values (?,?)", {"000001", "0000009"}, {"000002", "0000009"}, false},
    };
    // What the rows name (the readers are the first cases' own).
    folium::db::testing::ensureCopy(db(), "0000001");
    folium::db::testing::ensureCopy(db(), "0000009");
    db().execute("insert into qkml (id,bkmc) values (?,?)", {1, "读者"});
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.insert, c.second.first().toString()).toStdString());
        db().execute(c.insert, c.first);
        if (c.refused)
            EXPECT_THROW(db().execute(c.insert, c.second), DbError);
        else
            EXPECT_NO_THROW(db().execute(c.insert, c.second));
    }
}

TEST_P(AreaSchemaTest, DefaultsAndGeneratedIdsTheWritersLeaveToTheDatabase) {
    // The ordering form never writes the accepted quantity; acceptance adds to it.
    db().execute("insert into tsdd (ph,ddbh,gys,dgrq) values (?,?,?,?)", {"2004-01", "001", "新华书店", QDate(2004, 3, 1)});
    db().execute("insert into tsdd (ph,ddbh,gys,dgrq) values (?,?,?,?)", {"2004-01", "002", "新华书店", QDate(2004, 3, 1)});
    const int head1 = db().scalar("select id from tsdd where ddbh=?", {"001"}).toInt();
    const int head2 = db().scalar("select id from tsdd where ddbh=?", {"002"}).toInt();
    EXPECT_GT(head2, head1);
    db().execute("insert into yelk (ddph,sm,jg,sl,je) values (?,?,?,?,?)", {QString::number(head1), "题名", folium::Money::fromCents(1250).toDbValue(), 3,
                 folium::Money::fromCents(3750).toDbValue()});
    db().execute("update yelk set yssl=yssl+? where ddph=?", {2, QString::number(head1)});
    EXPECT_EQ(db().scalar("select yssl from yelk where ddph=?", {QString::number(head1)}).toInt(), 2);
    EXPECT_FALSE(db().scalar("select id from yelk where ddph=?", {QString::number(head1)}).isNull());

    // New issue rows start with nothing arrived and not bound.
    db().execute("insert into qkml (id,bkmc) values (?,?)", {7, "读者"});
    db().execute("insert into ddgl (qkbh,nf,qs,ydsl) values (?,?,?,?)", {7, 2004, 1, 3});
    EXPECT_EQ(db().scalar("select count(*) from ddgl where sdsl<ydsl and zdbj=0").toInt(), 1);

    // A reader imported without arrears owes nothing.
    db().execute("insert into reader (dzzh,dzxm) values (?,?)", {"000010", "王五"});
    EXPECT_EQ(db().select("select qkje from reader where dzzh=?", {"000010"}).row(0).money(0), folium::Money());
}

TEST_P(AreaSchemaTest, PhotographsMoneyAndDatesComeBackExactly) {
    QByteArray photo("BM\x00\x01\xff\xfe", 6);
    for (int i = 0; i < 4096; ++i) photo.append(char(i % 256));
    db().execute("insert into reader (dzzh,dzxm,zt,yxq,zp) values (?,?,?,?,?)",
                 {"000457", "李四", "有效", QDate(2007, 8, 31), photo});
    EXPECT_EQ(db().scalar("select zp from reader where dzzh=?", {"000457"}).toByteArray(), photo);
    EXPECT_EQ(db().scalar("select yxq from reader where dzzh=?", {"000457"}).toDate(), QDate(2007, 8, 31));

    // Arrears are the exact sum of what the reader's fines still owe.
    for (const char* owed : {"0.10", "0.20", "12.5"})
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje,jkrq) values (?,?,?,?,?,?,?)",
                     {"0000001", "000457", "图书超期", QVariant::fromValue(*folium::Money::parse(QString::fromLatin1(owed))), QDate(2004, 5, 6),
                      QVariant::fromValue(*folium::Money::parse(QString::fromLatin1(owed))), QDate(2004, 5, 6)});
    db().execute("update reader set qkje=(select sum(qkje) from fk where dzzh=?) where dzzh=?", {"000457", "000457"});
    EXPECT_EQ(db().scalar("select count(*) from reader where dzzh=? and qkje=?",
                          {"000457", folium::Money::fromCents(1280).toDbValue()}).toInt(), 1);

    // Date ranges include both days.
    for (int day : {5, 6, 7, 8})
        db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values (?,?,?,?)",
                     {"0000001", "000457", QDate(2004, 5, day), QDate(2004, 6, day)});
    EXPECT_EQ(db().scalar("select count(*) from ltjl where jsrq>=? and jsrq<=?", {QDate(2004, 5, 6), QDate(2004, 5, 7)})
                  .toInt(),
              2);
}

FOLIUM_DB_TEST_BACKENDS(AreaSchemaTest);

}  // namespace
