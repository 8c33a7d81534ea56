// The online search's engine: the server list and download count on both
// databases, the fetch from yaz-ztest on 127.0.0.1, the hits file and the
// default rows of a hit record.

#include "marcbatch/online/hit_defaults.h"
#include "marcbatch/online/hit_file.h"
#include "marcbatch/online/online_fetch.h"
#include "marcbatch/online/online_servers.h"

#include "cataloguing/marc/field_table.h"
#include "common/auth/scramble.h"
#include "common/db/testing/test_database.h"
#include "common/text/gbk.h"
#include "zoom/tests/server_process.h"
#include "zoom/tests/zebra_server.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

// The fixture runs on each database backend registered at the FOLIUM_DB_TEST_BACKENDS line below.
class ServerListTest : public db::testing::DbTest {};

TEST_P(ServerListTest, ReadsTheCountAndTheServersInListOrder) {
    // User 4 has no zrnt, so it reads as Null and should give the default 5.
    db().execute("insert into [user] (yhxm,dlm,id) values ('王','wang',4)");
    db().execute("insert into [user] (yhxm,dlm,id,zrnt) values ('李','li',5,12)");
    // "b" is inserted before "a", so the expected order b, a shows the list follows id order, not
    // name order. Every value is padded with blanks to check the trimming.
    for (const char* name : {"b", "a"})
        db().execute("insert into marc_server (mc,ip,port,sjk,usr,pass) values (?,?,?,?,?,?)",
                     {QStringLiteral(" 服务器%1 ").arg(name), " 127.0.0.1 ", " 210 ", " UCS01 ", " u ", " p "});

    // Both a Null count and a missing user row must fall back to 5.
    EXPECT_EQ(LoadServerList(db(), 4).downloadCount, 5);   // Null
    EXPECT_EQ(LoadServerList(db(), 99).downloadCount, 5);  // no row
    const ServerList list = LoadServerList(db(), 5);
    EXPECT_EQ(list.downloadCount, 12);
    ASSERT_EQ(list.servers.size(), 2);
    EXPECT_EQ(list.servers[0].name, QStringLiteral("服务器b"));
    EXPECT_EQ(list.servers[0].host, "127.0.0.1");
    // The port keeps its blanks because LoadServerList does not trim it.
    EXPECT_EQ(list.servers[0].port, " 210 ");  // as stored
    EXPECT_EQ(list.servers[0].password, "p");
    // The name and the bracketed database are joined by U+3000, the ideographic space.
    EXPECT_EQ(ServerEntryText(list.servers[1]), QStringLiteral("服务器a\u3000[UCS01]"));
    // The window's count is never written back.
    EXPECT_EQ(db().scalar("select zrnt from [user] where id=5").toInt(), 12);
}

FOLIUM_DB_TEST_BACKENDS(ServerListTest);

TEST(DownloadCount, ZeroOrEmptyMeansFive) {
    // "", "0", "000" and "x" all fall back to 5, while positive numbers within range are kept as
    // typed.
    const std::pair<const char*, int> cases[] = {{"", 5}, {"0", 5}, {"000", 5}, {"12", 12}, {"999", 999}, {"x", 5}};
    for (const auto& [typed, count] : cases) EXPECT_EQ(DownloadCount(typed), count) << typed;
}

class Fetch : public ::testing::Test {
protected:
    // One yaz-ztest server is started for the whole suite and deleted after its last test.
    static void SetUpTestSuite() { ztest_ = new zoom::test::ZtestServer(); }
    static void TearDownTestSuite() {
        delete ztest_;
        ztest_ = nullptr;
    }
    void SetUp() override {
        // If the server could not be started, each test fails here with the server's error text
        // instead of trying to connect.
        if (!ztest_->error().isEmpty()) GTEST_FAIL() << ztest_->error().toStdString();
        request.server.host = "127.0.0.1";
        request.server.port = QString::number(ztest_->port());
        request.server.database = "Default";
        QString plain = "secret";
        // The password is stored scrambled, as a server row would hold it. The failure test below
        // checks that the plain text never appears in a notice.
        request.server.password = auth::User_jm(plain);
        request.key = QStringLiteral("题名");
        request.count = 5;
    }
    FetchRequest request;
    static inline zoom::test::ZtestServer* ztest_ = nullptr;
};

TEST_F(Fetch, HandsOverUpToTheCountNumberedAgainstTheHits) {
    // Term "120" gives 120 hits, but only the download count of 5 are handed over, each numbered
    // against the full 120.
    request.term = "120";  // the test server finds as many records as a numeric term says
    QStringList progress;
    int valid = 0;
    const FetchResult r = OnlineFetch(request, [&](int i, int n, const QString& record) {
        progress << QStringLiteral("%1/%2").arg(i).arg(n);
        // A record counts as valid when its text ends with the 0x1D record terminator.
        valid += record.endsWith(QChar(0x1d));
    });
    EXPECT_FALSE(r.notice.has_value()) << r.notice->text.toStdString();
    EXPECT_EQ(r.hits, 120);
    EXPECT_EQ(r.fetched, 5);
    EXPECT_EQ(progress, QStringList({"1/120", "2/120", "3/120", "4/120", "5/120"}));
    EXPECT_EQ(valid, 5);

    // Term "0" finds nothing, so the sink must never run; ADD_FAILURE flags it if it does.
    request.term = "0";
    EXPECT_EQ(OnlineFetch(request, [](int, int, const QString&) { ADD_FAILURE(); }).hits, 0);
}

TEST_F(Fetch, AStopIsSeenBeforeTheNextRecord) {
    request.term = "12";
    std::atomic<bool> stop = false;
    const FetchResult r = OnlineFetch(
        request, [&](int i, int, const QString&) { stop = i == 2; }, &stop);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.fetched, 2);
    EXPECT_EQ(r.hits, 12);
}

TEST_F(Fetch, FailuresComeBackAsTheSearchMessage) {
    request.term = "12";
    // No server listens on a free port, so the connection fails and hits must be 0.
    request.server.port = QString::number(zoom::test::freePort());
    FetchResult r = OnlineFetch(request, [](int, int, const QString&) {});
    EXPECT_EQ(r.hits, 0);
    ASSERT_TRUE(r.notice.has_value());
    EXPECT_TRUE(r.notice->text.startsWith(QStringLiteral("联机检索错误："))) << r.notice->text.toStdString();
    // The notice must not reveal the plain password.
    EXPECT_FALSE(r.notice->text.contains("secret"));

    // A non-numeric port yields exactly the search prefix followed by the type-mismatch reason.
    request.server.port = "x";
    r = OnlineFetch(request, [](int, int, const QString&) {});
    EXPECT_EQ(r.notice->text, QStringLiteral("联机检索错误：类型不匹配"));
}

// Chinese terms reach a Zebra server holding CNMARC records in GBK.
TEST(FetchFromZebra, AChineseTitleFindsItsRecords) {
    // Two titles contain 中国 and one contains 哲学, so each term in the cases below has a known set
    // of hits.
    const zoom::test::CnmarcBook books[] = {
        {"0001", "中国文学史", "张三"}, {"0002", "中国历史", "李四"}, {"0003", "西方哲学", "张三"}};
    QByteArray records;
    for (const auto& book : books) records += zoom::test::cnmarcRecord(book);
    // The Zebra server holds the three CNMARC records, which are encoded in GBK.
    zoom::test::ZebraServer zebra(records, "USMARC");
    ASSERT_TRUE(zebra.error().isEmpty()) << zebra.error().toStdString();
    FetchRequest request;
    request.server.host = "127.0.0.1";
    request.server.port = QString::number(zebra.port());
    request.server.database = "Default";
    request.count = 5;
    const std::pair<const char*, QStringList> cases[] = {
        {"中国", {QStringLiteral("中国文学史"), QStringLiteral("中国历史")}},
        {"哲学", {QStringLiteral("西方哲学")}},
        {"物理", {}},
    };
    for (const auto& [term, titles] : cases) {
        request.key = QStringLiteral("题名");
        request.term = QString::fromUtf8(term);
        QStringList found;
        const FetchResult r = OnlineFetch(request, [&](int, int, const QString& record) {
            for (const auto& book : books)
                if (record.contains(QStringLiteral("\x1f" "a") + QString::fromUtf8(book.title) + QChar(0x1f)))
                    found << QString::fromUtf8(book.title);
        });
        EXPECT_FALSE(r.notice.has_value()) << r.notice->text.toStdString();
        found.sort();
        QStringList expected = titles;
        expected.sort();
        EXPECT_EQ(found, expected) << term;
        // The server's hit count must equal the number of expected titles; 物理 expects 0.
        EXPECT_EQ(r.hits, titles.size()) << term;
    }
}

TEST(HitsFile, OneGbkLineARecordReplacingTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Folium");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is longer than the new, so leftover bytes would show if the file were
        // overwritten in place instead of replaced.
        old.write("an earlier, longer content that must go\r\n");
    }
    // The empty middle record must still produce its own CR LF line.
    WriteHitsFile(path, {QStringLiteral("题名一\x1d"), "", QStringLiteral("b\x1d")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), gbk::encode(QStringLiteral("题名一\x1d\r\n\r\nb\x1d\r\n")));
    // A path whose folder does not exist must throw and not create the file.
    EXPECT_THROW(WriteHitsFile(dir.filePath("no/such/folder/x.iso"), {"a"}), std::runtime_error);
}

// Collects every inform() text so a test can assert that nothing was reported, and answers yes to
// any question.
class NoPrompts : public marc::MarcPrompts {
public:
    void inform(const QString& text) override { told << text; }
    bool askYesNo(const QString&) override { return true; }
    QStringList told;
};

// Builds one table row, with two blanks as the default indicators.
marc::MarcRow row(const char* tag, const char* code, const QString& data, const QString& indicators = "  ") {
    marc::MarcRow r;
    r.tag = tag;
    r.code = code;
    r.data = data;
    r.indicators = indicators;
    return r;
}

TEST(HitDefaults, MissingRowsGetTheStampsFilledOnesStay) {
    marc::MarcFieldTable table;
    // The 001 row is empty, the 200 and 210 rows have indicators of the wrong length, and 801$a is
    // already filled.
    table.setRows({row("001", "", "", ""), row("200", "a", QStringLiteral("题名"), ""),
                   row("210", "c", QStringLiteral("出版社"), "1"), row("801", "a", "US")});
    NoPrompts prompts;
    // A day and an hour below ten are padded.
    SetHitDefaults(table, QDateTime(QDate(2026, 3, 2), QTime(1, 5, 9)), prompts);
    // Any inform() call means SetHitDefaults reported a failure, and the first message is printed.
    EXPECT_TRUE(prompts.told.isEmpty()) << prompts.told.value(0).toStdString();
    auto data = [&](const char* tag, const char* code) {
        for (int i = 0; i < table.rowCount(); ++i)
            if (table.row(i).tag == QLatin1String(tag) && table.row(i).code == QLatin1String(code))
                return table.row(i).data;
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(data("001", ""), QStringLiteral("自动生成"));
    EXPECT_EQ(data("005", ""), "20260302010509.0");
    EXPECT_EQ(data("010", "d"), "0");
    EXPECT_EQ(data("801", "a"), "US");
    EXPECT_EQ(data("801", "b"), "Folium");
    EXPECT_EQ(data("801", "c"), "20260302");
    QStringList tags;
    for (int i = 0; i < table.rowCount(); ++i) {
        tags << table.row(i).tag;
        if (table.row(i).tag == u"200") {
            // Wrong-length indicators become "1 " on 200 and two blanks on 210.
            EXPECT_EQ(table.row(i).indicators, "1 ");
        } else if (table.row(i).tag == u"210") {
            EXPECT_EQ(table.row(i).indicators, "  ");
        }
    }
    // 005 and 010 are inserted in tag order, and 801$b and 801$c follow the existing 801$a.
    EXPECT_EQ(tags, QStringList({"001", "005", "010", "200", "210", "801", "801", "801"}));
}

TEST(HitDefaults, CellKeys) {
    struct Case {
        const char* tag;
        const char* code;
        const char* typed;
        std::optional<QString> put;
    };
    // 690$a upper-cases the key. 010$d accepts digits and dots but refuses "a" and "/". 200$a and
    // 010$a pass the key unchanged.
    const Case cases[] = {{"690", "a", "i", "I"}, {"010", "d", "7", "7"},  {"010", "d", ".", "."},
                          {"010", "d", "a", {}},  {"010", "d", "/", {}},   {"200", "a", "i", "i"},
                          {"010", "a", "x", "x"}};
    for (const Case& c : cases) EXPECT_EQ(CellKey(c.tag, c.code, c.typed), c.put) << c.tag << c.code << c.typed;
}

}  // namespace
}  // namespace folium::marcbatch
