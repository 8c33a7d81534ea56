// Tables whose column positions, keys and defaults the programs rely on.

#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"


using folium::db::DbError;
using folium::db::testing::DbTest;

namespace {

class FrameCatalogueSchemaTest : public DbTest {
};

const QStringList kRecordColumns = {"kzh", "sm",  "zzmc", "isbn", "cbd", "cbs", "cbn", "bc",  "csm",
                                    "cszz", "flh", "zch", "fzqfh", "zzm", "lx",  "kb",  "yz",  "jg",
                                    "ym",  "fz",  "fj",  "ztc",  "czy", "bmrq", "marc", "bkcnt"};

TEST_P(FrameCatalogueSchemaTest, OperatorRightFlagsStandAtPositionsSixToTwelve) {
    // Reads the operator table's column names in their stored order, so positions here are the
    // ones a `select *` returns.
    const QStringList columns = columnsOf("[user]");
    // `mid(6, 7)` takes indexes 6 through 12, so the table needs at least 13 columns for all seven
    // flags to be present.
    ASSERT_GE(columns.size(), 13);
    EXPECT_EQ(columns.mid(6, 7), QStringList({"cg", "bm", "jimu", "lt", "gaxu", "qiro", "wopa"}));

    // The launcher takes the flags of the login's row by position.
    db().execute("insert into [user] (yhxm,dlm,yhmm,zt,id,bm,qiro) values (?,?,?,?,?,?,?)",
                 {"张三", "zs", "", 0, 4, 1, 1});
    // `select *` with `q.value(i)` reads by position, the way the launcher does, so a reordered
    // column would shift every flag.
    QSqlQuery q = db().exec("select * from [user] where dlm=?", {"zs"});
    ASSERT_TRUE(q.next());
    QList<int> flags;
    // With bm and qiro written as 1, bm sits at index 7 and qiro at index 11, giving the second
    // and sixth entries of the expected list.
    for (int i = 6; i <= 12; ++i) flags << q.value(i).toInt();
    EXPECT_EQ(flags, QList<int>({0, 1, 0, 0, 0, 1, 0}));  // unset flags default to 0, never Null
}

TEST_P(FrameCatalogueSchemaTest, OperatorIdIsGivenNotGenerated) {
    // With no id given, the insert must fail: the operator id has no generated value to fall back
    // on.
    EXPECT_THROW(db().execute("insert into [user] (yhxm,dlm) values (?,?)", {"李四", "ls"}), DbError);
    // The id comes back exactly as written.
    db().execute("insert into [user] (yhxm,dlm,id) values (?,?,?)", {"李四", "ls", 32767});
    EXPECT_EQ(db().scalar("select id from [user] where dlm=?", {"ls"}).toInt(), 32767);
}

TEST_P(FrameCatalogueSchemaTest, CatalogueAndPoolShareTheRecordColumnOrder) {
    EXPECT_EQ(columnsOf("sm"), kRecordColumns);
    // The pool table is the record columns with id appended last, so the shared columns keep the
    // same positions in both tables.
    EXPECT_EQ(columnsOf("tsm"), kRecordColumns + QStringList{"id"});

    // A pool row gets its id from the database.
    db().execute("insert into tsm (kzh,sm) values (?,?)", {"0", "题名一"});
    db().execute("insert into tsm (kzh,sm) values (?,?)", {"0", "题名二"});
    const QVariant first = db().scalar("select id from tsm where sm=?", {"题名一"});
    const QVariant second = db().scalar("select id from tsm where sm=?", {"题名二"});
    ASSERT_FALSE(first.isNull());
    // Ids follow insertion order: the second row written gets the larger id.
    EXPECT_GT(second.toInt(), first.toInt());
}

TEST_P(FrameCatalogueSchemaTest, TablesReadOrWrittenByPositionKeepTheirOrder) {
    EXPECT_EQ(columnsOf("tscc"),
              QStringList({"tmh", "kzh", "jc", "cz", "zt", "jg", "czy", "rkrq", "tjrq", "tjczy"}));
    EXPECT_EQ(columnsOf("chuban"), QStringList({"cb_sbookno", "cb_publish", "cb_pplace", "cb_address",
                                                        "cb_telno", "cb_post", "cb_detail"}));
    EXPECT_EQ(columnsOf("marc_server"), QStringList({"mc", "ip", "port", "sjk", "usr", "pass", "id"}));
    EXPECT_EQ(columnsOf("fzfl"), QStringList({"jb", "jbsm", "ej", "ejsm", "mx", "mxsm", "id"}));
    EXPECT_EQ(columnsOf("zlffb"), QStringList({"lb", "lbsm", "mx", "mxsm"}));
}

TEST_P(FrameCatalogueSchemaTest, KeysRefuseASecondRow) {
    struct Case {
        const char* insert;
        QVariantList first;
        QVariantList second;
    };
    // In each case the second row repeats the key of the first. The two operator cases show that
    // the login and the id each refuse a duplicate on their own.
    const QList<Case> cases = {
        {"insert into sm (kzh,sm) values (?,?)", {"1", "甲"}, {"1", "乙"}},
        {"insert into scxx (tmh,kzh) values (?,?)", {"0000001", "1"}, {"0000001", "2"}},
        {"insert into [user] (dlm,id) values (?,?)", {"admin", 1}, {"admin", 2}},
        {"insert into [user] (dlm,id) values (?,?)", {"wang", 7}, {"zhao", 7}},
        {"insert into chuban (cb_sbookno,cb_publish) values (?,?)", {"7-04-", "高等教育出版社"},
         {"7-04-", "另一家"}},
    };
    // All cases share one database and run in order. The sm case runs first, so kzh "1" already
    // has a catalogue row when the scxx case writes its first row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.insert);
        db().execute(c.insert, c.first);
        EXPECT_THROW(db().execute(c.insert, c.second), DbError);
    }
}

TEST_P(FrameCatalogueSchemaTest, DefaultsTheWritersLeaveToTheDatabase) {
    // The editors never write the label flag; the definitions' value lists are
    // read by the worksheet, which stops at a Null.
    folium::db::testing::ensureRecord(db(), "1");
    db().execute("insert into scxx (tmh,kzh) values (?,?)", {"0000009", "1"});
    // dybj is never written here and reads back as 0.
    EXPECT_EQ(db().scalar("select dybj from scxx where tmh=?", {"0000009"}).toInt(), 0);
    db().execute("insert into mrc (fno,fms) values (?,?)", {"999", "本地字段"});
    db().execute("insert into mrcsub (fno,sno,sms) values (?,?,?)", {"999", "a", "内容"});
    // fbl and sbl must come back as values, not Null. fbl must be the empty string, since the
    // worksheet stops reading at a Null.
    const QVariant fbl = db().scalar("select fbl from mrc where fno=?", {"999"});
    const QVariant sbl = db().scalar("select sbl from mrcsub where fno=?", {"999"});
    EXPECT_FALSE(fbl.isNull());
    EXPECT_EQ(fbl.toString(), "");
    EXPECT_FALSE(sbl.isNull());
    EXPECT_EQ(db().scalar("select fmr from mrc where fno=?", {"999"}).toInt(), 0);
}

// On a new database the first two rows written get ids 1 and 2, which the lookups by fixed id rely
// on.
TEST_P(FrameCatalogueSchemaTest, ParameterRowsAreNumberedFromOne) {
    db().execute("insert into para (gczt) values (?)", {"馆藏"});
    db().execute("insert into para (gczt) values (?)", {"借出"});
    EXPECT_EQ(db().scalar("select gczt from para where id=1").toString(), "馆藏");
    EXPECT_EQ(db().scalar("select gczt from para where id=2").toString(), "借出");
}

FOLIUM_DB_TEST_BACKENDS(FrameCatalogueSchemaTest);

}  // namespace
