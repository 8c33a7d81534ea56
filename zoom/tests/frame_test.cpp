// The component without a network: errors, option names, defaults, copies.

#include "zoom/options.h"
#include "zoom/quelo.h"
#include "zoom_test_util.h"

#include <gtest/gtest.h>

namespace folium::zoom {
namespace {

using test::raised;

// Each component code maps to a fixed offset from one negative base: 104 sits 2 above 102 and 181
// sits 79 above it, in both columns. A null class makes the source "Quelo.Nothing".
TEST(ZoomFrame, ErrorNumbersFollowTheInterfaceErrorRange) {
    EXPECT_EQ(zoomErrorNumber(102), -2147221302);
    EXPECT_EQ(zoomErrorNumber(104), -2147221300);
    EXPECT_EQ(zoomErrorNumber(181), -2147221223);
    expectError(raised([] { RaiseZoomError(nullptr, 180, {"Unable to copy string"}); }), 180,
                "Quelo.Nothing");
}

// Only the prefix type, 0, is accepted as a query type; type 1 raises 101.
TEST(ZoomFrame, QueryTypeOtherThanPrefixRaises101) {
    expectError(raised([] { Factory().CreateZoomQuery("@attr 1=4 water", 1); }), 101,
                "Quelo.ZoomFactory");
}

// An empty text and an "@and" with only one operand both fail to parse.
TEST(ZoomFrame, EmptyOrUnparsableQueryRaises103) {
    for (const char* text : {"", "@and water"}) {
        SCOPED_TRACE(text);
        expectError(raised([&] { Factory().CreateZoomQuery(QString::fromUtf8(text)); }), 103,
                    "Quelo.ZoomQuery");
    }
}

TEST(ZoomFrame, PrefixQueryKeepsItsText) {
    const QString text = QStringLiteral("@attr 1=4 \"中国文学\"");
    // Z_PQF() is 0 (see ClassTexts), so both passes use the same type; the text comes back
    // unchanged, Chinese included.
    for (qint32 typ : {0, qint32(Factory().Z_PQF())}) {
        auto query = Factory().CreateZoomQuery(text, typ);
        EXPECT_EQ(query->QueryString(), text);
        EXPECT_EQ(query->QueryType(), 0);
        EXPECT_EQ(query->Class(), "ZoomQuery");
    }
}

TEST(ZoomFrame, ConnectionDefaultsToLocalhost210) {
    struct Case { QString host; qint32 port; QString wantHost; qint32 wantPort; };
    // An empty host becomes "localhost" and a port of 0 or -5 becomes 210; other values are kept.
    const Case cases[] = {
        {"localhost", 210, "localhost", 210},   // the defaults
        {"", 0, "localhost", 210},              // empty host, no port: unchanged
        {"z3950.example.org", -5, "z3950.example.org", 210},
        {"", 9999, "localhost", 9999},
    };
    for (const Case& c : cases) {
        auto connection = Factory().CreateZoomConnection(c.host, c.port);
        EXPECT_EQ(connection->Host(), c.wantHost);
        EXPECT_EQ(connection->Port(), c.wantPort);
    }
    auto connection = Factory().CreateZoomConnection();
    EXPECT_EQ(connection->Host(), "localhost");
    EXPECT_EQ(connection->Port(), 210);
    EXPECT_EQ(connection->Class(), "ZoomConnection");
    EXPECT_EQ(connection->ErrorCode(), 0);
}

// Names that differ from "count" and "databaseName" only by case raise 105; each of the 32 listed
// names can be read without an error.
TEST(ZoomFrame, OptionNamesAreCheckedCaseSensitively) {
    auto connection = Factory().CreateZoomConnection();
    expectError(raised([&] { connection->SetOption("Count", 10); }), 105, "Quelo.Zoomconnection");
    expectError(raised([&] { connection->GetOption("databasename"); }), 105,
                "Quelo.Zoomconnection");
    EXPECT_EQ(ZoomOptionNames().size(), 32);
    for (const QString& name : ZoomOptionNames()) EXPECT_NO_THROW(connection->GetOption(name));
}

// Numbers are stored as their decimal text, so setting 10 and reading gives "10", and the next set
// returns it.
TEST(ZoomFrame, SetOptionReturnsThePreviousValue) {
    auto connection = Factory().CreateZoomConnection();
    EXPECT_EQ(connection->GetOption("count"), "");
    EXPECT_EQ(connection->SetOption("count", 10), "");
    EXPECT_EQ(connection->GetOption("count"), "10");
    EXPECT_EQ(connection->SetOption("count", "20"), "10");
    EXPECT_EQ(connection->SetOption("start", 0), "");
    // Values travel as GBK and come back as the same text.
    EXPECT_EQ(connection->SetOption("databaseName", QStringLiteral("中文库")), "");
    EXPECT_EQ(connection->GetOption("databaseName"), QStringLiteral("中文库"));
}

// With length -1 the copy stops at the first zero; a positive length counts bytes, so 9 takes the
// 4 GBK bytes, the zero and "tail", and 2 takes one two-byte character. A null pointer gives ""
// with -1 but a null QString with a length, and -2 raises 180.
TEST(ZoomFrame, CopyCStringDecodesGbk) {
    EXPECT_EQ(CopyCString(nullptr, -1), "");
    EXPECT_TRUE(CopyCString(nullptr, 5).isNull());
    const char gbk[] = "\xD6\xD0\xCE\xC4\0tail";  // "中文", a zero byte, "tail"
    EXPECT_EQ(CopyCString(gbk, -1), QStringLiteral("中文"));
    EXPECT_EQ(CopyCString(gbk, 9), QStringLiteral("中文") + QChar(0) + "tail");
    EXPECT_EQ(CopyCString(gbk, 2), QStringLiteral("中"));
    expectError(raised([&] { CopyCString(gbk, -2); }), 180, "Quelo.Nothing");
}

// The copy holds the given number of bytes plus one zero: 3 gives 4 bytes; -1 measures up to the
// first zero, 4 bytes here, so 5; 0 gives a single zero byte; a null pointer gives a null array.
TEST(ZoomFrame, CopyBytesHasOneTrailingZeroMore) {
    EXPECT_TRUE(CopyBytes(nullptr, 3).isNull());
    const char bytes[] = "abc\x01";
    const QByteArray three = CopyBytes(bytes, 3);
    ASSERT_EQ(three.size(), 4);  // indexed 0..3
    EXPECT_EQ(three.left(3), "abc");
    EXPECT_EQ(three[3], '\0');
    EXPECT_EQ(CopyBytes(bytes, -1).size(), 5);  // "abc\x01" up to its zero, plus the 0
    EXPECT_EQ(CopyBytes(bytes, 0), QByteArray(1, '\0'));
}

// ZoomOptions accepts any name and, like the connection, returns the value it replaces.
TEST(ZoomFrame, PrivateOptionsHolderSetsAndReturnsPrevious) {
    ZoomOptions options;
    EXPECT_EQ(options.Class(), "ZoomOptions");
    EXPECT_EQ(options.SetOption("anything", "1"), "");  // names are not checked here
    EXPECT_EQ(options.SetOption("anything", "2"), "1");
    EXPECT_EQ(options.GetOption("anything"), "2");
}

// Factory() hands back the same object on every call.
TEST(ZoomFrame, ClassTexts) {
    EXPECT_EQ(Factory().Class(), "ZoomFactory");
    EXPECT_EQ(Factory().Z_PQF(), 0);
    EXPECT_EQ(&Factory(), &Factory());
}

// What staff read: Chinese wording, the code and the server's text in brackets.
TEST(ZoomFrame, DiagnosticsAreWordedInChineseWithTheirCode) {
    // Each row holds a diagnostic set, code, message and additional info, with the expected text.
    // A known code gets its Chinese wording, and the additional info follows after a full-width
    // colon, left out when empty. An unknown code keeps YAZ's message before the additional info,
    // and the last row shows a set name written before the code.
    const struct {
        const char* set;
        int code;
        const char* message;
        const char* additional;
        const char* text;
    } cases[] = {
        {"Bib-1", 109, "Database unavailable", "Nope", "数据库不可用(诊断码109：Nope)"},
        {"Bib-1", 1072, "Query term includes characters that do not translate into the target character set", "",
         "检索词中有不能转换为服务器字符集的字符(诊断码1072)"},
        {"ZOOM", 10000, "Connect failed", "127.0.0.1:9", "无法连接服务器(错误码10000：127.0.0.1:9)"},
        {"ZOOM", 10007, "Timeout", "", "等待服务器应答超时(错误码10007)"},
        {"", 10004, "Connection lost", "", "与服务器的连接已断开(错误码10004)"},
        {"", 14, "System error in presenting records", "x", "服务器提供记录时出错(诊断码14：x)"},
        // Codes without a wording keep what YAZ or the server says of them.
        {"Bib-1", 4711, "Unknown error", "y", "服务器返回错误(诊断码4711：Unknown error：y)"},
        {"info:srw/diagnostic/1", 10, "Query syntax error", "", "服务器返回错误(info:srw/diagnostic/1 诊断码10：Query syntax error)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DiagnosticText(c.set, c.code, c.message, c.additional), QString::fromUtf8(c.text)) << c.code;

    // Component errors show their number and first argument; a connection error carrying a
    // diagnostic reads exactly like DiagnosticText's wording for it.
    EXPECT_EQ(ZoomErrorText(raised([] { RaiseZoomError("ZoomResultSet", kErrNoRecord, {5}); })),
              QStringLiteral("服务器没有提供该位置的记录(组件错误104：5)"));
    EXPECT_EQ(ZoomErrorText(raised([] { RaiseZoomError("Zoomconnection", kErrConnection, {109, "Database unavailable", "Nope"}); })),
              QStringLiteral("数据库不可用(诊断码109：Nope)"));
    EXPECT_EQ(ZoomErrorText(raised([] { RaiseZoomError(nullptr, kErrXmlUnavailable); })),
              QStringLiteral("无法创建XML文档(组件错误181)"));
}

}  // namespace
}  // namespace folium::zoom
