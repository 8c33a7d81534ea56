// The component against YAZ's test server, started once for this program.

#include "server_process.h"
#include "zoom_test_util.h"

#include "common/text/gbk.h"
#include "zoom/quelo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace folium::zoom {
namespace {

using test::raised;

// The YAZ test server is started once for the whole program. The three static pointers are created
// in SetUpTestSuite and freed in TearDownTestSuite. startError_ stays null when the start
// succeeded.
class Ztest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        // The test server answers scans from this list of "TERM:occurrences"
        // in its working folder.
        QFile words(dir_->filePath("dummy-words"));
        words.open(QIODevice::WriteOnly);
        // A scan from "b" starts at BANANA and runs through GRAPE: 6 terms. The numbers after the
        // colons are the frequencies the test expects back.
        words.write("APPLE:3\nBANANA:7\nCHERRY:12\nDATE:1\nELDER:5\nFIG:9\nGRAPE:2\n");
        words.close();
        // The port is picked before the start and also passed to start.
        port_ = test::freePort();
        server_ = new test::ServerProcess();
        QString error;
        // When the start fails, the error is kept rather than asserted, because SetUpTestSuite
        // cannot fail a test. SetUp then fails each test with it.
        if (!server_->start("yaz-ztest",
                            {"-T", "-l", dir_->filePath("ztest.log"),
                             QStringLiteral("tcp:127.0.0.1:%1").arg(port_)},
                            dir_->path(), dir_->filePath("ztest.out"), port_, &error))
            startError_ = new QString(error);
    }
    // The server is stopped before the folder it works and logs in is removed.
    static void TearDownTestSuite() {
        delete server_;  // stops it by its process id
        server_ = nullptr;
        delete dir_;
        dir_ = nullptr;
        delete startError_;
        startError_ = nullptr;
    }
    void SetUp() override {
        if (startError_) GTEST_FAIL() << startError_->toStdString();
    }

    // No database name is set, yet records report "Default".
    static std::shared_ptr<Zoomconnection> connect(const QString& syntax = "USMARC") {
        auto connection = Factory().CreateZoomConnection("127.0.0.1", port_);
        connection->SetOption("preferredRecordSyntax", syntax);
        connection->SetOption("elementSetName", "F");
        connection->SetOption("timeout", "15");
        return connection;
    }
    static std::shared_ptr<ZoomResultSet> search(const std::shared_ptr<Zoomconnection>& c,
                                                 const QString& pqf) {
        return c->Search(Factory().CreateZoomQuery(pqf));
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline test::ServerProcess* server_ = nullptr;
    static inline QString* startError_ = nullptr;
    static inline quint16 port_ = 0;
};

TEST_F(Ztest, SearchesAndFetchesInBothMarcSyntaxes) {
    for (const QString syntax : {"USMARC", "UNIMARC"}) {
        SCOPED_TRACE(syntax.toStdString());
        auto connection = connect(syntax);
        auto set = search(connection, "@attr 1=4 water");
        EXPECT_EQ(connection->ErrorCode(), 0);
        // SetOption returns the option's previous value. count had none, so it returns "".
        EXPECT_EQ(set->SetOption("count", 10), "");
        EXPECT_EQ(set->GetOption("count"), "10");
        const qint32 size = set->GetSize();
        ASSERT_GT(size, 0);
        auto record = set->GetRecord(0);
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->GetRecordSyntax().isEmpty());
        EXPECT_EQ(record->Database(), "Default");
        const QString text = record->RawData().toString();
        EXPECT_TRUE(test::isIso2709(text)) << text.toStdString();
        EXPECT_TRUE(record->RenderRecord().contains("245"));
        // Index size is one past the last record, so it raises 104.
        expectError(raised([&] { set->GetRecord(size); }), 104, "Quelo.ZoomResultSet");
    }
}

TEST_F(Ztest, SearchWithoutHitsHasNoRecordAtZero) {
    auto set = search(connect(), "@attr 1=4 0");
    EXPECT_EQ(set->GetSize(), 0);
    const ZoomError e = raised([&] { set->GetRecord(0); });
    expectError(e, 104, "Quelo.ZoomResultSet");
    // The number is the code minus 2147221404: 104 − 2147221404 = −2147221300.
    EXPECT_EQ(e.number(), -2147221300);
}

TEST_F(Ztest, HitCountBeyond32BitsIsGivenAsTheLargest32BitValue) {
    // The test server reports as many hits as a numeric term says.
    auto set = search(connect(), "@attr 1=7 \"9999999999999\"");
    // 9999999999999 is larger than 2147483647, so the size is clamped to that value. A count of
    // 1000 fits and comes back unchanged.
    EXPECT_EQ(set->GetSize(), 2147483647);
    EXPECT_EQ(search(connect(), "@attr 1=4 1000")->GetSize(), 1000);
}

TEST_F(Ztest, RawDataInEveryForm) {
    auto record = search(connect(), "@attr 1=4 water")->GetRecord(0);

    // typ is read and written back. RawDataDefault comes back as RawDataString.
    ZoomRawDataType typ = RawDataDefault;
    const QVariant text = record->RawData(typ);
    EXPECT_EQ(typ, RawDataString);
    ASSERT_EQ(text.typeId(), QMetaType::QString);
    const int length = test::leaderLength(text.toString());
    EXPECT_EQ(gbk::byteLength(text.toString()), length);

    typ = RawDataLength;
    // The length form equals the leader's record length, as a qint32.
    EXPECT_EQ(record->RawData(typ), QVariant(qint32(length)));
    EXPECT_EQ(typ, RawDataLength);

    typ = RawDataByteArray;
    const QByteArray bytes = record->RawData(typ).toByteArray();
    EXPECT_EQ(typ, RawDataByteArray);
    // The byte form carries one trailing NUL after the record's length bytes.
    ASSERT_EQ(bytes.size(), length + 1);  // indexed 0..length
    EXPECT_EQ(bytes[length], '\0');
    EXPECT_EQ(gbk::decode(bytes.left(length)), text.toString());

    typ = RawDataPointer;
    // The pointer form is the address of the record's bytes. It is read while the record is still
    // alive.
    const QVariant address = record->RawData(typ);
    EXPECT_EQ(typ, RawDataPointer);
    ASSERT_NE(address.value<qintptr>(), 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(address.value<qintptr>()), length),
              bytes.left(length));

    // 5 lies past the known forms, so it raises 111.
    typ = ZoomRawDataType(5);
    expectError(raised([&] { record->RawData(typ); }), 111, "Quelo.ZoomRecord");
}

// The result set keeps its connection usable after the caller drops it. Each GetRecord returns a
// new object with the same data.
TEST_F(Ztest, ResultSetOutlivesItsConnectionAndRecordOutlivesItsResultSet) {
    auto connection = connect();
    auto set = search(connection, "@attr 1=4 water");
    connection.reset();
    const qint32 size = set->GetSize();
    ASSERT_GT(size, 1);
    auto first = set->GetRecord(0);
    auto again = set->GetRecord(0);
    EXPECT_NE(first.get(), again.get());
    EXPECT_EQ(first->RawData(), again->RawData());
    auto last = set->GetRecord(size - 1);
    const QVariant lastText = last->RawData();
    // The record keeps its data after its result set and connection are gone.
    set.reset();  // drops the result set and with it the connection
    EXPECT_EQ(last->RawData(), lastText);
    EXPECT_EQ(last->Database(), "Default");
    EXPECT_TRUE(test::isIso2709(first->RawData().toString()));
}

TEST_F(Ztest, DeadPortRaises102UntilTheConnectionSucceeds) {
    // A free port that nothing listens on, so connecting fails.
    const quint16 deadPort = test::freePort();
    auto connection = Factory().CreateZoomConnection("127.0.0.1", deadPort);
    connection->SetOption("timeout", 15);
    auto query = Factory().CreateZoomQuery("@attr 1=4 water");

    // A null query throws before any connection is tried, so ErrorCode stays 0.
    EXPECT_THROW(connection->Search(nullptr), std::invalid_argument);  // refused before connecting
    EXPECT_EQ(connection->ErrorCode(), 0);

    // The failed connection raises 102 and leaves its code and message on the connection.
    expectError(raised([&] { connection->Search(query); }), 102, "Quelo.Zoomconnection");
    EXPECT_NE(connection->ErrorCode(), 0);
    EXPECT_FALSE(connection->ErrorMessage().isEmpty());
    // YAZ keeps reporting the error: options cannot be touched meanwhile.
    expectError(raised([&] { connection->SetOption("count", 5); }), 102, "Quelo.Zoomconnection");
    expectError(raised([&] { connection->GetOption("count"); }), 102, "Quelo.Zoomconnection");

    // A server appears on that port: the next search connects again.
    QTemporaryDir dir;
    // A server now listens on the dead port. The same connection and query are used again to show
    // that the next search reconnects and clears ErrorCode.
    test::ServerProcess late;
    QString error;
    ASSERT_TRUE(late.start("yaz-ztest", {"-T", "-l", dir.filePath("log"),
                                         QStringLiteral("tcp:127.0.0.1:%1").arg(deadPort)},
                           dir.path(), dir.filePath("out"), deadPort, &error))
        << error.toStdString();
    auto set = connection->Search(query);
    EXPECT_EQ(connection->ErrorCode(), 0);
    EXPECT_GT(set->GetSize(), 0);
    EXPECT_EQ(connection->Host(), "127.0.0.1");
    EXPECT_EQ(connection->Port(), deadPort);
}

// The terms come from the dummy-words file written in SetUpTestSuite.
TEST_F(Ztest, ScanGivesTermsWithFrequency) {
    auto connection = connect();
    auto scan = connection->Scan("@attr 1=4 b");
    const qint32 size = scan->GetSize();
    ASSERT_EQ(size, 6);  // BANANA to GRAPE
    EXPECT_EQ(scan->GetTerm(0), "BANANA");
    // Index 0 is BANANA:7 and index 1 is CHERRY:12.
    EXPECT_EQ(scan->GetField(0, "freq"), QVariant(7));
    EXPECT_EQ(scan->GetField(1, "freq"), QVariant(12));
    for (qint32 i = 0; i < size; ++i) {
        const QString term = scan->GetTerm(i);
        EXPECT_FALSE(term.isEmpty());
        // display repeats the term, and freq is an int. attrs, alt and other are empty strings.
        EXPECT_EQ(scan->GetField(i, "display"), QVariant(term));
        EXPECT_EQ(scan->GetField(i, "freq").typeId(), QMetaType::Int);
        for (const char* empty : {"attrs", "alt", "other"})
            EXPECT_EQ(scan->GetField(i, empty), QVariant(QString("")));
    }
    // An index past the end gives "" rather than raising.
    EXPECT_EQ(scan->GetTerm(size), "");
    // Field and option names are case-sensitive. "Freq" raises 106 and "Count" raises 105.
    expectError(raised([&] { scan->GetField(0, "Freq"); }), 106, "Quelo.ZoomScanSet");
    expectError(raised([&] { scan->GetOption("Count"); }), 105, "Quelo.ZoomScanSet");
    const QString before = scan->GetOption("position");
    // SetOption returns the value it replaces, and GetOption then reads the new value back as
    // text.
    EXPECT_EQ(scan->SetOption("position", 3), before);
    EXPECT_EQ(scan->GetOption("position"), "3");
    EXPECT_EQ(scan->Class(), "ZoomScanSet");
    EXPECT_EQ(scan->ErrorCode(), 0);
}

TEST_F(Ztest, OpacRecordAsXml) {
    auto record = search(connect("OPAC"), "@attr 1=4 water")->GetRecord(0);
    ASSERT_EQ(record->GetRecordSyntax(), "OPAC");

    // Each call fetches a fresh XMLData copy and lists the names of the nodes the XPath selects.
    auto names = [&](const QString& xpath) {
        QStringList list;
        auto doc = record->XMLData();
        for (const XmlNode& node : doc->selectNodes(xpath)) list << node.name();
        return list;
    };
    EXPECT_EQ(names("/*"), QStringList{"OPACRecord"});
    // "bibligraphicRecord" is the element name as the test server writes it.
    EXPECT_EQ(names("/OPACRecord/*"), (QStringList{"bibligraphicRecord", "holdingsData"}));
    EXPECT_EQ(names("/OPACRecord/bibligraphicRecord/*"), QStringList{"record"});
    // What the test server fills in, in the order of the holdings structure.
    EXPECT_EQ(names("//holdingsAndCirc/*"),
              (QStringList{"typeOfRecord", "encodingLevel", "receiptAcqStatus", "dateOfReport", "nucCode",
                           "localLocation", "callNumber", "shelvingData", "copyNumber", "circulationData"}));
    EXPECT_EQ(names("//circulationData/*"), (QStringList{"availableNow", "itemId", "renewable", "onHold"}));

    // GetField returns each selected element's XML followed by CR LF.
    EXPECT_EQ(record->GetField("//callNumber"), "<callNumber>MLCM 89/00602 (N)</callNumber>\r\n");
    const QString title = record->GetField("//m:datafield[@tag='245']/m:subfield", "xmlns:m='http://www.loc.gov/MARC21/slim'");
    EXPECT_TRUE(title.contains(">How to program a computer</subfield>\r\n")) << title.toStdString();
    // The binding stays for later calls on the same record.
    EXPECT_EQ(record->GetField("//m:leader").count("\r\n"), 1);
    EXPECT_GT(record->GetNumberOfFields(), 20);
    // The field count is the number of elements in the record's XML.
    EXPECT_EQ(record->GetNumberOfFields(), qint32(record->XMLData()->selectNodes("//*").size()));
}

TEST_F(Ztest, XmlRecordByXPath) {
    auto connection = Factory().CreateZoomConnection("127.0.0.1", port_);
    connection->SetOption("preferredRecordSyntax", "XML");  // MARCXML from the test server
    auto record = search(connection, "@attr 1=4 water")->GetRecord(0);
    ASSERT_EQ(record->GetRecordSyntax(), "XML");
    const QString all = record->GetField("//*");
    const qint32 count = record->GetNumberOfFields();
    EXPECT_GT(count, 10);
    EXPECT_EQ(all.count("\r\n"), count);  // each element's XML followed by CR LF
    EXPECT_EQ(record->GetField("//m:controlfield[@tag='003']", "xmlns:m='http://www.loc.gov/MARC21/slim'"),
              "<controlfield tag=\"003\">DLC</controlfield>\r\n");
    auto doc = record->XMLData();
    // The namespace string given to GetField above is the one the new document carries.
    EXPECT_EQ(doc->selectionNamespaces(), "xmlns:m='http://www.loc.gov/MARC21/slim'");
    EXPECT_EQ(doc->documentElement().name(), "record");
}

TEST_F(Ztest, RecordWithoutParsedFormRaises108) {
    // With this syntax the record has no parsed form. The field count is −1, and GetField and
    // XMLData raise 108.
    auto record = search(connect("USMARC"), "@attr 1=4 water")->GetRecord(0);
    EXPECT_EQ(record->GetRecordSyntax(), "USmarc");
    EXPECT_EQ(record->GetNumberOfFields(), -1);
    expectError(raised([&] { record->GetField("245"); }), 108, "Quelo.ZoomRecord");
    expectError(raised([&] { record->XMLData(); }), 108, "Quelo.ZoomRecord");
}

TEST_F(Ztest, ARecordIsNotADiagnostic) {
    // A fetched record has no error code and an empty diagnostic set.
    auto record = search(connect("USMARC"), "@attr 1=4 2")->GetRecord(0);
    EXPECT_EQ(record->ErrorCode(), 0);
    EXPECT_EQ(record->DiagnosticSet(), "");
}

// Servers of their own: records in XML read from files, and retrieval rules
// whose conversion fails for every record.
TEST(ZtestServing, AnXmlRecordThatDeclaresEntitiesStaysWithItsParseError) {
    QTemporaryDir records;
    QByteArray xml = "<!DOCTYPE record [\n<!ENTITY a \"" + QByteArray(8000, 'x') + "\">\n]>\n<record>";
    for (int i = 0; i < 6000; ++i) xml += "&a;";
    xml += "</record>";
    QFile file(records.filePath("rec.1.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    // The first member is left empty and the second is the folder of rec.N.xml files.
    test::ZtestServer server({{}, records.path()});
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();

    auto connection = Factory().CreateZoomConnection("127.0.0.1", server.port());
    connection->SetOption("preferredRecordSyntax", "XML");
    connection->SetOption("elementSetName", "rec");
    auto record = connection->Search(Factory().CreateZoomQuery("@attr 1=4 1"))->GetRecord(0);
    // The record itself arrives without error. Only reading it as XML fails.
    ASSERT_EQ(record->ErrorCode(), 0);
    ASSERT_EQ(record->GetRecordSyntax(), "XML");
    EXPECT_EQ(record->GetNumberOfFields(), -1);
    // GetField and XMLData both raise 136. Argument 1 is the line of the error and argument 3 is
    // its reason.
    for (const ZoomError& e : {raised([&] { record->GetField("//record"); }), raised([&] { record->XMLData(); })}) {
        expectError(e, 136, "Quelo.ZoomRecord");
        EXPECT_EQ(e.arguments().value(1).toInt(), 2);  // the line of the declaration
        EXPECT_EQ(e.arguments().value(3).toString(), "Entity declarations are not accepted: a");
    }
    // The XML is all ASCII, one character per byte, so the text length equals the byte count sent.
    EXPECT_EQ(record->RawData().toString().size(), xml.size());  // the bytes as sent stay readable
}

// One record of a search whose element carries 40,000 attributes: it is
// refused with its reason at once, and the records after it still come.
TEST(ZtestServing, AnXmlRecordPastTheBoundsIsRefusedAndTheSearchGoesOn) {
    QTemporaryDir records;
    QByteArray hostile = "<record>\n<e";
    for (int i = 0; i < 40000; ++i) hostile += " a" + QByteArray::number(i) + "=\"1\"";
    hostile += "/></record>";
    const QList<QByteArray> files = {"<record><t>one</t></record>", hostile, "<record><t>three</t></record>"};
    for (int i = 0; i < files.size(); ++i) {
        QFile file(records.filePath(QStringLiteral("rec.%1.xml").arg(i + 1)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(files[i]);
    }
    test::ZtestServer server({{}, records.path()});
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();

    auto connection = Factory().CreateZoomConnection("127.0.0.1", server.port());
    connection->SetOption("preferredRecordSyntax", "XML");
    connection->SetOption("elementSetName", "rec");
    auto set = connection->Search(Factory().CreateZoomQuery("@attr 1=4 3"));
    ASSERT_EQ(set->GetSize(), 3);
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        auto record = set->GetRecord(i);
        ASSERT_EQ(record->ErrorCode(), 0);
        // Only the second record raises, and the ones before and after it still give their text.
        if (i == 1) {
            const ZoomError e = raised([&] { record->GetField("//e"); });
            expectError(e, 136, "Quelo.ZoomRecord");
            EXPECT_EQ(e.arguments().value(3).toString(), "An element has 40000 attributes; at most 256 are read");
            EXPECT_EQ(e.arguments().value(1).toInt(), 2);
            continue;
        }
        texts << record->GetField("//t");
    }
    EXPECT_EQ(texts, QStringList({"<t>one</t>\r\n", "<t>three</t>\r\n"}));
}

TEST(ZtestServing, RecordsTheServerCannotDeliverCarryItsDiagnostic) {
    // The rules ask the server to convert each record from XML to MARC. The conversion fails for
    // every record, so each one comes back as diagnostic 14.
    test::ZtestServer server({R"(<retrievalinfo><retrieval syntax="usmarc"><backend syntax="usmarc">
        <marc inputformat="xml" outputformat="marc" outputcharset="utf-8"/></backend></retrieval></retrievalinfo>)",
                              {}});
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    auto connection = Factory().CreateZoomConnection("127.0.0.1", server.port());
    connection->SetOption("preferredRecordSyntax", "USMARC");
    auto set = connection->Search(Factory().CreateZoomQuery("@attr 1=4 2"));
    // Count 2 fetches both records in the result set.
    set->SetOption("count", 2);
    ASSERT_EQ(set->GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        auto record = set->GetRecord(i);
        EXPECT_EQ(record->ErrorCode(), 14);
        EXPECT_EQ(record->DiagnosticSet(), "Bib-1");
        EXPECT_FALSE(record->ErrorMessage().isEmpty());
        EXPECT_EQ(record->RawData().toString(), "");
        // RecordErrorText turns the record's diagnostic into the client's Chinese message, which
        // begins by naming the diagnostic code.
        EXPECT_TRUE(RecordErrorText(*record).startsWith(QStringLiteral("服务器提供记录时出错(诊断码14：")))
            << RecordErrorText(*record).toStdString();
    }
    // The diagnostics belong to the records, so the connection reports no error.
    EXPECT_EQ(connection->ErrorCode(), 0);
}

}  // namespace
}  // namespace folium::zoom
