// Chinese searches against a Zebra server holding GBK CNMARC records, made
// and indexed by this program and served once for all of its tests.

#include "zebra_server.h"
#include "zoom_test_util.h"

#include "common/text/gbk.h"
#include "zoom/quelo.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace folium::zoom {
namespace {

using test::raised;

using Book = test::CnmarcBook;

// Two books share the author 张三, and three titles contain 中国. 中国文学史 is the start of 中国文学史论, which
// lets the phrase search show that it matches only the whole title.
const Book kBooks[] = {
    {"0001", "中国文学史", "张三"},
    {"0002", "中国历史", "李四"},
    {"0003", "西方哲学", "张三"},
    {"0004", "中国文学史论", "王五"},
};

// The server is indexed and started once in SetUpTestSuite. Every test reaches it through port_.
class Zebra : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QByteArray records;
        for (const Book& book : kBooks) records += test::cnmarcRecord(book);
        // The constructor runs the indexing to its end before returning, so the records are
        // searchable once it returns.
        server_ = new test::ZebraServer(records);
        port_ = server_->port();
    }
    static void TearDownTestSuite() {
        delete server_;  // stops it by its process id
        server_ = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running against a server that never
    // started, and reports why.
    void SetUp() override {
        if (!server_->error().isEmpty()) GTEST_FAIL() << server_->error().toStdString();
    }

    // A connection set up as the cataloguing programs' client sets it up.
    static std::shared_ptr<Zoomconnection> connect(bool negotiateGbk) {
        // Without the charset option the Chinese terms are not matched.
        // WithoutCharsetNegotiationAChineseTermFindsNothing depends on that.
        auto connection = Factory().CreateZoomConnection("127.0.0.1", port_);
        connection->SetOption("databaseName", "Default");
        connection->SetOption("preferredRecordSyntax", "UNIMARC");
        connection->SetOption("elementSetName", "F");
        connection->SetOption("timeout", "15");
        if (negotiateGbk) connection->SetOption("charset", "GBK");
        return connection;
    }

    static inline test::ZebraServer* server_ = nullptr;
    static inline quint16 port_ = 0;
};

// The client's query form: "@attr 1=" + use attribute + " " + the text in double quotes.
QString clientQuery(const char* attributes, const char* text) {
    // Example: ("1=1003", "张三") gives @attr 1=1003 "张三".
    return QStringLiteral("@attr %1 \"%2\"").arg(QString::fromUtf8(attributes), QString::fromUtf8(text));
}

TEST_F(Zebra, ChineseTermsFindExactlyTheirRecords) {
    struct Case {
        const char* attributes;
        const char* term;
        QSet<QString> titles;
    };
    // 1=1003 searches authors and 1=4 searches titles. 6=3 asks for completeness of the whole
    // field, so 中国文学史论 does not match 中国文学史.
    const Case cases[] = {
        {"1=1003", "张三", {"中国文学史", "西方哲学"}},
        {"1=1003", "王五", {"中国文学史论"}},
        {"1=4", "中国", {"中国文学史", "中国历史", "中国文学史论"}},
        {"1=4", "哲学", {"西方哲学"}},
        {"1=4 @attr 6=3", "中国文学史", {"中国文学史"}},  // the whole title only
        {"1=4", "物理", {}},
    };
    auto connection = connect(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(clientQuery(c.attributes, c.term).toStdString());
        auto set = connection->Search(Factory().CreateZoomQuery(clientQuery(c.attributes, c.term)));
        // Ten is more than the four records, so every hit is fetched.
        set->SetOption("count", 10);
        const qint32 size = set->GetSize();
        EXPECT_EQ(size, c.titles.size());
        QSet<QString> found;
        for (qint32 i = 0; i < size; ++i) {
            auto record = set->GetRecord(i);
            EXPECT_EQ(record->GetRecordSyntax(), "Unimarc");
            const QString text = record->RawData().toString();
            EXPECT_TRUE(test::isIso2709(text));
            // A title counts only between its subfield delimiters. Example: "\x1fa中国文学史\x1f" is
            // not found in 中国文学史论's record, because 论 follows where 0x1f is looked for.
            for (const Book& book : kBooks)
                if (text.contains(QStringLiteral("\x1f" "a") + QString::fromUtf8(book.title) + QChar(0x1f)))
                    found.insert(QString::fromUtf8(book.title));
        }
        EXPECT_EQ(found, c.titles);
    }
}

TEST_F(Zebra, RawDataGivesTheRecordTextBackIntact) {
    auto connection = connect(true);
    auto set = connection->Search(Factory().CreateZoomQuery(clientQuery("1=1003", "李四")));
    ASSERT_EQ(set->GetSize(), 1);
    auto record = set->GetRecord(0);
    // Both are dropped before the record is read, to show the record holds its own data.
    set.reset();
    connection.reset();

    ZoomRawDataType typ = RawDataDefault;
    const QString text = record->RawData(typ).toString();
    EXPECT_EQ(typ, RawDataString);
    // The expected text is the same book's record built locally and decoded from GBK.
    const QString expected = gbk::decode(test::cnmarcRecord(kBooks[1]));
    // The server rebuilds the leader; everything after its first 24 characters is ours.
    EXPECT_EQ(text.mid(24), expected.mid(24));
    EXPECT_EQ(test::leaderLength(text), test::leaderLength(expected));
    // The length form counts GBK bytes of the text, not characters.
    EXPECT_EQ(record->RawData(typ = RawDataLength).toInt(), gbk::byteLength(text));
    EXPECT_EQ(record->Database(), "Default");
}

TEST_F(Zebra, WithoutCharsetNegotiationAChineseTermFindsNothing) {
    auto connection = connect(false);
    auto set = connection->Search(Factory().CreateZoomQuery(clientQuery("1=1003", "张三")));
    EXPECT_EQ(set->GetSize(), 0);
    // Finding nothing is not a connection error.
    EXPECT_EQ(connection->ErrorCode(), 0);
}

TEST_F(Zebra, ChineseRecordAsFieldsAndMarcXml) {
    auto connection = connect(true);
    auto set = connection->Search(Factory().CreateZoomQuery(clientQuery("1=1003", "王五")));
    ASSERT_EQ(set->GetSize(), 1);
    auto record = set->GetRecord(0);
    ASSERT_EQ(record->GetRecordSyntax(), "Unimarc");
    // A field is rendered as its tag, then its indicators, then each subfield as "$code value".
    EXPECT_EQ(record->GetField("001"), "001 0004");
    EXPECT_EQ(record->GetField("200"), QStringLiteral("200 1  $a 中国文学史论 $f 王五著"));
    EXPECT_EQ(record->GetField("701$a"), QStringLiteral("701  0 $a 王五"));
    // "/0-1" picks the first two characters of 200$f, so 王五著 comes out as 王五.
    EXPECT_EQ(record->GetField("200$f/0-1"), QStringLiteral("200/0-1 1  $f 王五"));
    EXPECT_EQ(record->GetNumberOfFields(), 1 + 2 + 1 + 1);  // 001, 200$a$f, 701$a, plus 1
    // The two codes "af" in one field specification raise error 107.
    expectError(raised([&] { record->GetField("200$af"); }), 107, "Quelo.priMARCRecord");

    // Each XMLData call returns a new document, so the two pointers differ while their XML is
    // equal.
    auto first = record->XMLData();
    auto second = record->XMLData();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->xml(), second->xml());
    EXPECT_EQ(first->selectionNamespaces(), "xmlns:marc='http://www.loc.gov/MARC21/slim'");
    const auto titles = first->selectNodes("//marc:datafield[@tag='200']/marc:subfield[@code='a']");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text(), QStringLiteral("中国文学史论"));
    // The copy is the caller's: the record's own MARCXML stays as it was.
    first->loadXML(QStringLiteral("<other/>"));
    EXPECT_EQ(record->XMLData()->xml(), second->xml());
}

}  // namespace
}  // namespace folium::zoom
