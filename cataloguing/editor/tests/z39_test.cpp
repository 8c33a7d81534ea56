// The Z39.50 client against YAZ's test server started on 127.0.0.1: the hits
// become pool rows in tsm; on SQLite and PostgreSQL.

#include "marc_rows.h"
#include "zoom/tests/server_process.h"

#include "common/auth/scramble.h"
#include "common/db/dates.h"
#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"
#include "cataloguing/editor/z39_client.h"
#include "zoom/quelo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::editor {
namespace {

class Z39Test_ : public db::testing::DbTest {
protected:
    static void SetUpTestSuite() {
        ztest_ = new zoom::test::ZtestServer();
        // A server whose conversion fails for every record: it sends a
        // diagnostic in place of each one.
        failing_ = new zoom::test::ZtestServer({R"(<retrievalinfo><retrieval syntax="usmarc">
            <backend syntax="usmarc"><marc inputformat="xml" outputformat="marc" outputcharset="utf-8"/>
            </backend></retrieval></retrievalinfo>)", {}});
    }
    static void TearDownTestSuite() {
        delete ztest_;
        ztest_ = nullptr;
        delete failing_;
        failing_ = nullptr;
    }
    void SetUp() override {
        DbTest::SetUp();
        if (!ztest_->error().isEmpty()) GTEST_FAIL() << ztest_->error().toStdString();
        session.operatorName = QStringLiteral("王编目");
        session.zRnt = 5;
        session.z39.host = "127.0.0.1";
        session.z39.port = QString::number(ztest_->port());
        session.z39.database = "Default";
        session.z39.user = "reader";
        QString plain = "secret";
        session.z39.password = auth::User_jm(plain);
    }

    cat::CatalogueSession session;
    static inline zoom::test::ZtestServer* ztest_ = nullptr;
    static inline zoom::test::ZtestServer* failing_ = nullptr;
};

TEST_P(Z39Test_, HitsBecomePoolRowsUpToTheFetchCount) {
    // The test server finds as many records as a numeric term says.
    db::Recordset hits;
    const auto r = Z39Search(db(), session, QStringLiteral("题名"), "12", hits);
    EXPECT_TRUE(r.notices.isEmpty()) << r.notices.value(0).text.toStdString();
    EXPECT_EQ(r.hits, 12);
    ASSERT_TRUE(hits.isOpen());
    EXPECT_EQ(hits.recordCount(), 5);
    EXPECT_FALSE(hits.hasPendingChanges());
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 5);
    const auto rows = db().select("select kzh, zch, bkcnt, czy, zzm, ztc, marc, bmrq, jg, fzqfh from tsm order by id");
    for (int i = 0; i < rows.rowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.value(i, "kzh").toString(), "0");
        EXPECT_EQ(rows.value(i, "zch").toString(), "0");
        EXPECT_EQ(rows.value(i, "bkcnt").toInt(), 0);
        EXPECT_EQ(rows.value(i, "czy").toString(), QStringLiteral("王编目"));
        for (const char* empty : {"zzm", "ztc"}) {  // the empty text, never Null
            EXPECT_FALSE(rows.value(i, empty).isNull()) << empty;
            EXPECT_EQ(rows.value(i, empty).toString(), "") << empty;
        }
        EXPECT_TRUE(marc::IsMarc(rows.value(i, "marc").toString()));
        EXPECT_EQ(db::readDate(rows.value(i, "bmrq")), QDate(1899, 12, 30));
        EXPECT_TRUE(rows.value(i, "fzqfh").isNull());
    }

    // An ISBN: the records join the same recordset.
    const auto isbn = Z39Search(db(), session, "ISBN", "7-5000-4568-9", hits);
    EXPECT_EQ(isbn.hits, 7);
    EXPECT_EQ(hits.recordCount(), 10);
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 10);
}

TEST_P(Z39Test_, NothingFoundOrNoServer) {
    db::Recordset hits;
    EXPECT_EQ(Z39Search(db(), session, "ISBN", "0", hits).hits, 0);
    EXPECT_FALSE(hits.isOpen());

    session.z39.host.clear();
    session.z39.port = "1";  // would fail if a connection were tried
    const auto none = Z39Search(db(), session, "ISBN", "12", hits);
    EXPECT_EQ(none.hits, 0);
    EXPECT_TRUE(none.notices.isEmpty());
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0);
}

TEST_P(Z39Test_, AQuoteTypedStaysInsideTheTerm) {
    db::Recordset hits;
    // Unescaped, the quote would end the term and leave "@or" dangling: a query error.
    const auto r = Z39Search(db(), session, QStringLiteral("题名"), "3\" @or", hits);
    EXPECT_TRUE(r.notices.isEmpty()) << r.notices.value(0).text.toStdString();
    EXPECT_EQ(r.hits, 3);
}

TEST_P(Z39Test_, ServerErrorsAreReported) {
    session.z39.port = QString::number(zoom::test::freePort());
    db::Recordset hits;
    const auto r = Z39Search(db(), session, "ISBN", "12", hits);
    EXPECT_EQ(r.hits, 0);
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_TRUE(r.notices[0].text.startsWith(QStringLiteral("联机检索错误：无法连接服务器(错误码10000："))) << r.notices[0].text.toStdString();
    EXPECT_FALSE(r.notices[0].text.contains("secret"));

    const auto t = Z39Test(session);
    EXPECT_FALSE(t.value);
    ASSERT_TRUE(t.notice.has_value());
    EXPECT_TRUE(t.notice->text.startsWith(QStringLiteral("联机测试错误：无法连接服务器(错误码10000："))) << t.notice->text.toStdString();

    session.z39.port = "x";
    const auto bad = Z39Search(db(), session, "ISBN", "12", hits);
    EXPECT_EQ(bad.hits, 0);
    EXPECT_EQ(bad.notices.value(0).text, QStringLiteral("联机检索错误：类型不匹配"));
}

// The server's diagnostics in Chinese after the fixed prefix, its code and
// its own text in brackets.
TEST_P(Z39Test_, ServerDiagnosticsAreWordedInChinese) {
    session.z39.database = "Nope";
    db::Recordset hits;
    const auto r = Z39Search(db(), session, "ISBN", "12", hits);
    EXPECT_EQ(r.hits, 0);
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_EQ(r.notices[0].text, QStringLiteral("联机检索错误：数据库不可用(诊断码109：Nope)"));
    const auto t = Z39Test(session);
    ASSERT_TRUE(t.notice.has_value());
    EXPECT_EQ(t.notice->text, QStringLiteral("联机测试错误：数据库不可用(诊断码109：Nope)"));
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0);
}

// Two hits the server cannot deliver: one message for the search, no pool
// row, and the hits still counted as the server found them.
TEST_P(Z39Test_, RecordsTheServerCannotDeliverAreReportedOnceAndNotStored) {
    ASSERT_TRUE(failing_->error().isEmpty()) << failing_->error().toStdString();
    session.z39.port = QString::number(failing_->port());
    db::Recordset hits;
    const auto r = Z39Search(db(), session, QStringLiteral("题名"), "2", hits);
    EXPECT_EQ(r.hits, 2);
    ASSERT_EQ(r.notices.size(), 1);
    EXPECT_TRUE(r.notices[0].text.startsWith(QStringLiteral("联机检索错误：服务器提供记录时出错(诊断码14：")))
        << r.notices[0].text.toStdString();
    EXPECT_EQ(hits.isOpen() ? hits.recordCount() : 0, 0);
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0);

    // The next search on a server that delivers stores its records as ever.
    session.z39.port = QString::number(ztest_->port());
    const auto next = Z39Search(db(), session, QStringLiteral("题名"), "2", hits);
    EXPECT_TRUE(next.notices.isEmpty());
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 2);
}

TEST_P(Z39Test_, TheProbeFindsRecordsOnTheTestServer) {
    // The test server answers every numeric probe with hits, so the test fails there without a message.
    const auto t = Z39Test(session);
    EXPECT_FALSE(t.value);
    EXPECT_FALSE(t.notice.has_value());
}

FOLIUM_DB_TEST_BACKENDS(Z39Test_);

}  // namespace
}  // namespace folium::editor

namespace folium::editor {
namespace {

TEST(Z39Connect, ThePasswordGoesOutUnscrambled) {
    cat::Z39Server server;
    server.host = "127.0.0.1";
    server.port = " 2100 ";
    server.user = "reader";
    QString plain = QStringLiteral("密码 pass");
    server.password = auth::User_jm(plain);
    server.database = "Default";
    auto c = Z39Connect(server, "15");
    EXPECT_EQ(c->Port(), 2100);
    EXPECT_EQ(c->GetOption("user"), "reader");
    EXPECT_EQ(c->GetOption("pass"), QStringLiteral("密码 pass"));
    EXPECT_EQ(c->GetOption("databaseName"), "Default");
    EXPECT_EQ(c->GetOption("preferredRecordSyntax"), "USMARC");
    EXPECT_EQ(c->GetOption("elementSetName"), "F");
    EXPECT_EQ(c->GetOption("timeout"), "15");
    server.port = "x";
    EXPECT_THROW(Z39Connect(server, "15"), std::invalid_argument);
}

}  // namespace
}  // namespace folium::editor
