// The record as a catalogue row: its look-ups, its control number and the
// columns that follow the record; on SQLite and PostgreSQL.

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/catalog_save/catalog_row.h"
#include "marc_fixture.h"

#include "common/db/dates.h"
#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

#include <QSet>

#include <thread>

namespace folium::catsave {
namespace {

// Fixture for every test in this file; the tests are TEST_P cases, so each expectation here must
// hold on every backend that FOLIUM_DB_TEST_BACKENDS at the end of the file runs them on.
class CatalogRowTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The catalogue routines must be registered before any test, because SequenceNumbers calls
        // GET_ZCH through the registry. The operator name set here is the one
        // ANewRecordGetsTheNextNumberAndCarriesIt expects in column czy.
        registerCatalogueRoutines(db::ProcedureRegistry::instance());
        session.operatorName = QStringLiteral("王编目");
    }
    // The column name is spliced into the SQL text, so it must be a plain column of sm, while kzh
    // is bound as a parameter.
    QVariant column(const QString& kzh, const char* name) {
        return db().scalar(QStringLiteral("select %1 from sm where kzh=?").arg(name), {kzh});
    }
    // A record with a number is rewritten from the row as it stands now.
    CatalogRecordResult save(marc::MarcFieldTable& t, const QString& kzh = "0", bool newSeq = true,
                             QVariant hitZch = {}) {
        // Passes the sm row as it stands at this moment (rowAsRead), so a rewrite compares with
        // the current row. The defaults "0" and newSeq true save a new record with a new sequence
        // number; a rewrite passes its number, false and the sequence number to keep in hitZch.
        return CreateCatalogRecord(db(), session, t, leader,
                                   {kzh, newSeq, hitZch, {}, testing::rowAsRead(db(), kzh)});
    }
    cat::CatalogueSession session;
    marc::Leader leader;
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 0)};
    // The ClockScope installs the test clock for the fixture's lifetime, so every save sees one
    // fixed time. clock must be declared before clockScope, since members are built in declaration
    // order and the scope takes the clock.
    platform::ClockScope clockScope{clock};
};

// Each fzfl row fills one level, and the lookup returns the description of the level the class
// number matches. "I" gives jbsm, the padded " I24 " still gives ejsm, and "I247.5" gives mxsm. An
// unknown or empty class gives empty text, and input with a quote and dashes raises no notice.
TEST_P(CatalogRowTest, SubjectWordsByTheLengthOfTheClassNumber) {
    const QVariantList rows[] = {
        {"I", "文学", QVariant(), QVariant(), QVariant(), QVariant()},
        {"I", QVariant(), "I24", "中国小说", QVariant(), QVariant()},
        {"I", QVariant(), "I24", QVariant(), "I247.5", "新体长篇、中篇小说"},
    };
    for (const QVariantList& r : rows)
        db().execute("insert into fzfl (jb,jbsm,ej,ejsm,mx,mxsm) values (?,?,?,?,?,?)", r);
    EXPECT_EQ(GetZtc(db(), "I").value, QStringLiteral("文学"));
    EXPECT_EQ(GetZtc(db(), " I24 ").value, QStringLiteral("中国小说"));
    EXPECT_EQ(GetZtc(db(), "I247.5").value, QStringLiteral("新体长篇、中篇小说"));
    EXPECT_EQ(GetZtc(db(), "K82").value, QString());
    EXPECT_EQ(GetZtc(db(), "").value, QString());
    EXPECT_FALSE(GetZtc(db(), "I'--").hasNotice());
}

// The first character of the title, after its leading space, selects zzhm's number, and the stored
// padding is trimmed to "Z12". A Latin or unknown first character gives empty text. A Null number
// gives empty text plus a notice starting with "Get ZZM Error:".
TEST_P(CatalogRowTest, AuthorNumberOfTheFirstChineseCharacter) {
    db().execute("insert into zzhm (hz,zzm) values (?,?)", {QStringLiteral("张"), QStringLiteral(" Z12 ")});
    EXPECT_EQ(GetZzm(db(), QStringLiteral(" 张三著")).value, QStringLiteral("Z12"));
    EXPECT_EQ(GetZzm(db(), QStringLiteral("Zhang")).value, QString());
    EXPECT_EQ(GetZzm(db(), QStringLiteral("李四")).value, QString());
    db().execute("insert into zzhm (hz,zzm) values (?,?)", {QStringLiteral("王"), QVariant()});
    const auto r = GetZzm(db(), QStringLiteral("王五"));
    EXPECT_EQ(r.value, QString());
    EXPECT_TRUE(r.message().startsWith(QStringLiteral("Get ZZM Error:")));
}

// An empty table gives 1 and a blank class number gives 0 with a notice. After inserting 3, 12 and
// an empty zch for TP311, the result is 13: one past the largest, not the row count. TP312's 40
// likewise gives 41.
TEST_P(CatalogRowTest, SequenceNumbers) {
    EXPECT_EQ(get_zch(db(), "TP311").value, 1);
    const auto blank = get_zch(db(), "  ");
    EXPECT_EQ(blank.value, 0);
    EXPECT_EQ(blank.message(), QStringLiteral("取种次号错误：分类号为空！"));
    for (const auto& [kzh, flh, zch] : {std::tuple{"1", "TP311", "3"}, {"2", "TP311", "12"}, {"3", "TP312", "40"},
                                        {"4", "TP311", ""}})
        db().execute("insert into sm (kzh,flh,zch) values (?,?,?)", {kzh, flh, zch});
    EXPECT_EQ(get_zch(db(), "TP311").value, 13);
    // Through the registry as any caller would.
    EXPECT_EQ(db::ProcedureRegistry::instance().call(db(), "GET_ZCH", {{"@flh", "TP312"}}).value(0, 0).toInt(), 41);
}

// With '41' present and a placeholder row '0', the new record takes 42 and the placeholder is
// gone. zch becomes 3, one past TP311's 2, and 42 is written to the stored 001 and also back into
// the editor's table row 0.
TEST_P(CatalogRowTest, ANewRecordGetsTheNextNumberAndCarriesIt) {
    db().execute("insert into sm (kzh,flh,zch) values ('41','TP311','2')");
    db().execute("insert into sm (kzh) values ('0')");
    auto t = testing::bookRecord();
    const CatalogRecordResult r = save(t);
    ASSERT_TRUE(r.written) << r.notices.value(0).text.toStdString();
    EXPECT_EQ(r.kzh, "42");
    EXPECT_EQ(db().scalar("select count(*) from sm where kzh='0'").toInt(), 0);
    EXPECT_EQ(column("42", "zch").toString(), "3");
    EXPECT_EQ(column("42", "bkcnt").toInt(), 0);  // counted by the save once its copies are in
    EXPECT_EQ(column("42", "czy").toString(), QStringLiteral("王编目"));
    EXPECT_EQ(column("42", "yz").toString(), QStringLiteral("chi"));
    EXPECT_EQ(db::readDate(column("42", "bmrq")), QDate(2004, 3, 15));
    const QString text = column("42", "marc").toString();
    EXPECT_EQ(marc::MarcGetField(text, u"001", u""), "42");
    EXPECT_EQ(t.row(0).data, "42");
    EXPECT_EQ(r.row.size(), 26);
    EXPECT_EQ(r.row.value(0).toString(), "42");
}

// The rewrite removes the series, so csm is emptied. It takes zch from hitZch "7" and updates the
// row in place, leaving one row.
TEST_P(CatalogRowTest, ARewriteFollowsTheRecord) {
    auto t = testing::bookRecord("TP311", QStringLiteral("计算机丛书"));
    const QString kzh = save(t).kzh;
    EXPECT_EQ(column(kzh, "csm").toString(), QStringLiteral("计算机丛书"));
    db().execute("update sm set bc=? where kzh=?", {QStringLiteral("第2版"), kzh});

    auto edited = testing::bookRecord("TP311");  // the series removed
    const CatalogRecordResult r = save(edited, kzh, false, "7");
    ASSERT_TRUE(r.written);
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 1);
    EXPECT_EQ(column(kzh, "csm").toString(), QString());
    EXPECT_EQ(column(kzh, "zch").toString(), "7");
    EXPECT_EQ(column(kzh, "bc").toString(), QStringLiteral("第2版"));  // not the save's
}

// No author number, no subject words (neither table knows the record's) and the
// auxiliary mark: the empty text, written new and written again, never Null.
TEST_P(CatalogRowTest, EmptyMarkAuthorNumberAndSubjectAreEmptyTexts) {
    // Null never equals '' in SQL, so a Null in any of the three columns makes this count 0.
    const auto emptied = [&](const QString& kzh) {
        return db().scalar("select count(*) from sm where kzh=? and fzqfh='' and zzm='' and ztc=''", {kzh}).toInt();
    };
    auto t = testing::bookRecord("TP311");
    const CatalogRecordResult r = save(t);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(emptied(r.kzh), 1);
    // Nulls are set by hand so the second save must itself write the empty texts back.
    db().execute("update sm set fzqfh=null, zzm=null, ztc=null where kzh=?", {r.kzh});
    auto again = testing::bookRecord("TP311");
    ASSERT_TRUE(save(again, r.kzh, false, "1").written);
    EXPECT_EQ(emptied(r.kzh), 1);
}

TEST_P(CatalogRowTest, ABlankClassNumberStoresSequenceZero) {
    auto t = testing::bookRecord("");
    const CatalogRecordResult r = save(t);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(column(r.kzh, "zch").toString(), "0");
    EXPECT_EQ(r.notices.value(0).text, QStringLiteral("取种次号错误：分类号为空！"));
}

// An existing non-numeric kzh 'abc' makes this save write no row, leave the editor's 001 at "0"
// and report at least one notice.
TEST_P(CatalogRowTest, AFailedControlNumberWritesNothing) {
    db().execute("insert into sm (kzh) values ('abc')");
    auto t = testing::bookRecord();
    const CatalogRecordResult r = save(t);
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 1);
    EXPECT_EQ(t.row(0).data, "0");
    ASSERT_FALSE(r.notices.isEmpty());
}

// Two workstations saving new records at the same moment.
TEST_P(CatalogRowTest, ConcurrentSavesNeverShareANumber) {
    constexpr int kEach = 15;
    QList<QString> numbers[2];
    QList<QString> failures[2];
    // Each worker opens its own connection and writes only its own index of numbers and failures,
    // so the two threads share no list.
    auto worker = [&](int w) {
        QString error;
        auto conn = db::Database::open(testDatabase().connectionString(), &error);
        if (!conn) {
            failures[w] << error;
            return;
        }
        cat::CatalogueSession s;
        s.operatorName = QStringLiteral("编目%1").arg(w);
        for (int i = 0; i < kEach; ++i) {
            auto t = testing::bookRecord();
            marc::Leader l;
            const CatalogRecordResult r = CreateCatalogRecord(*conn, s, t, l, {"", true, {}, {}, {}});
            if (r.written)
                numbers[w] << r.kzh;
            else
                for (const auto& n : r.notices) failures[w] << n.text;
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].join("; ").toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].join("; ").toStdString();
    // All 30 numbers distinct and 30 rows in sm show that no two saves shared a kzh. Since
    // bookRecord defaults to TP311, 30 distinct zch show the same for sequence numbers.
    QSet<QString> all;
    for (const auto& list : numbers)
        for (const QString& n : list) all.insert(n);
    EXPECT_EQ(all.size(), 2 * kEach);
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 2 * kEach);
    // One class: every title its own sequence number.
    EXPECT_EQ(db().scalar("select count(distinct zch) from sm where flh='TP311'").toInt(), 2 * kEach);
}

FOLIUM_DB_TEST_BACKENDS(CatalogRowTest);

}  // namespace
}  // namespace folium::catsave
