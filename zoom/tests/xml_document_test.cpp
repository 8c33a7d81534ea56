// The XML document layer: parse errors, the "& " retry, selection, copies.

#include "zoom_test_util.h"

#include "zoom/quelo.h"
#include "zoom/record_xml.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>

namespace folium::zoom {
namespace {

TEST(XmlDocument, ParseErrorTellsCodeLineAndReason) {
    XmlDocument doc;
    EXPECT_FALSE(doc.loadXML(QStringLiteral("<a>\n  <b></c>\n</a>")));
    EXPECT_NE(doc.parseError().errorCode, 0);
    EXPECT_EQ(doc.parseError().line, 2);
    EXPECT_GT(doc.parseError().linepos, 0);
    EXPECT_FALSE(doc.parseError().reason.isEmpty());
    EXPECT_FALSE(doc.hasDocumentElement());

    EXPECT_TRUE(doc.loadXML(QStringLiteral("<a>中文</a>")));
    EXPECT_EQ(doc.parseError().errorCode, 0);
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("中文"));
}

TEST(XmlDocument, BareAmpersandIsRetriedOnce) {
    XmlDocument doc;
    EXPECT_TRUE(detail::LoadRecordXml(doc, "<a>Smith & Sons</a>"));
    EXPECT_EQ(doc.documentElement().text(), "Smith & Sons");

    EXPECT_FALSE(doc.loadXML(QByteArray("<a>Smith & Sons</a>")));
    EXPECT_TRUE(doc.parseErrorIsMissingEntityName());

    // Other errors are not retried.
    EXPECT_FALSE(detail::LoadRecordXml(doc, "<a>&nosuch;</a>"));
    EXPECT_FALSE(doc.parseErrorIsMissingEntityName());
    EXPECT_FALSE(detail::LoadRecordXml(doc, "<a>x &</a>"));

    // Bytes that are not UTF-8 and declare nothing are read as GBK.
    EXPECT_TRUE(detail::LoadRecordXml(doc, "<a>\xd6\xd0\xce\xc4</a>"));
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("中文"));
}

// A server's record past a bound is refused before the parser sees it: at
// 40,000 attributes on one element the parser alone takes seconds.
TEST(RecordXml, RecordsPastTheBoundsAreRefusedBeforeParsing) {
    auto element = [](int attributes) {
        QByteArray e = "<a";
        for (int i = 0; i < attributes; ++i) e += " a" + QByteArray::number(i) + "=\"v>\"";
        return e + "/>";
    };
    // `levels` nested elements, each declaring `each` namespaces (p0, p1 … on the outermost).
    auto namespaces = [](int levels, int each) {
        QByteArray e;
        for (int level = 0, n = 0; level < levels; ++level) {
            e += "<e";
            for (int i = 0; i < each; ++i, ++n) e += " xmlns:p" + QByteArray::number(n) + " = 'urn:" + QByteArray::number(n) + "'";
            e += ">";
        }
        return e;
    };
    const struct {
        const char* what;
        QByteArray xml;
        const char* reason;  // empty: the record loads
    } cases[] = {
        {"many attributes", "<r>\n  " + element(40000) + "</r>", "An element has 40000 attributes; at most 256 are read"},
        {"deep nesting", QByteArray("<e>").repeated(300) + QByteArray("</e>").repeated(300),
         "Elements are nested deeper than 256 levels"},
        // Every prefix is looked up through all the namespaces in scope.
        {"many namespaces in scope", namespaces(65, 1) + "<p0:x/>" + QByteArray("</e>").repeated(65),
         "More than 64 namespaces are declared in scope; at most 64 are read"},
        {"namespaces in scope within bounds, those of closed elements gone",
         "<r>" + namespaces(32, 2) + QByteArray("</e>").repeated(32) + namespaces(32, 2) + "<p0:x p1:a='1'/>" +
             QByteArray("</e>").repeated(32) + "</r>",
         ""},
        {"too large", "<r>" + QByteArray(16 * 1024 * 1024, 'x') + "</r>", "The record is 16777223 bytes long; at most 16777216 are read"},
        {"within bounds; markup in comments, CDATA and values is not counted",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ELEMENT r ANY>]>\n<!-- <a x='1' y='2'> -->\n<r><![CDATA[<e a='1'>]]>" +
             element(256) + QByteArray("<e>").repeated(255) + QByteArray("</e>").repeated(255) + "</r>",
         ""},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_EQ(detail::LoadRecordXml(doc, c.xml), !*c.reason) << c.what;
        EXPECT_EQ(doc.parseError().reason, QString::fromUtf8(c.reason)) << c.what;
    }
    XmlDocument doc;
    detail::LoadRecordXml(doc, "<r>\n  " + element(40000) + "</r>");
    EXPECT_EQ(doc.parseError().line, 2);
    EXPECT_EQ(doc.parseError().linepos, 3);
}

QByteArray inUtf16(const QString& text, QStringConverter::Encoding encoding, bool mark) {
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// The bounds hold on the text the parser reads, whatever bytes stand for it:
// UTF-7 writes "<", "=" and quotes in base64, UTF-16 in two bytes each, and a
// DTD adds its declared defaults to every element they are declared for.
TEST(RecordXml, RecordsPastTheBoundsAreRefusedWhateverTheirEncodingOrDtd) {
    QByteArray utf7 = "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n+ADw-record";
    QString utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<record");
    QByteArray defaults = "<?xml version=\"1.0\"?>\n<!DOCTYPE record [<!ATTLIST record";
    QByteArray declarations = "<?xml version=\"1.0\"?>\n<!DOCTYPE record [";
    for (int i = 0; i < 200000; ++i) {
        const QByteArray name = "a" + QByteArray::number(i);
        utf7 += " " + name + "+AD0AIg-v+ACI-";
        utf16 += QStringLiteral(" %1=\"\u2200\"").arg(QString::fromLatin1(name));
        defaults += " " + name + " CDATA \"1\"";
        if (i <= 256) declarations += "<!ATTLIST record " + name + " CDATA #IMPLIED>";
    }
    const char* const tooMany = "An element has 200000 attributes; at most 256 are read";
    const char* const declaresTooMany = "Element record declares more than 256 attributes; at most 256 are read";
    const struct {
        const char* what;
        QByteArray xml;
        const char* reason;
    } cases[] = {
        {"UTF-7", utf7 + "/+AD4-", tooMany},
        {"UTF-16LE, no byte-order mark", inUtf16(utf16 + QStringLiteral("/>"), QStringConverter::Utf16LE, false), tooMany},
        {"UTF-16BE, byte-order mark", inUtf16(utf16 + QStringLiteral("/>"), QStringConverter::Utf16BE, true), tooMany},
        {"defaults in the DTD", defaults + ">]>\n<record/>", declaresTooMany},
        {"one declaration past the bound", declarations + "]>\n<record/>", declaresTooMany},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        // Bounded work, counted in processor time: a busy machine does not stretch it.
        const std::clock_t cpu = std::clock();
        EXPECT_FALSE(detail::LoadRecordXml(doc, c.xml)) << c.what;
        EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 1.0) << c.what;
        EXPECT_EQ(doc.parseError().reason, QString::fromUtf8(c.reason)) << c.what;
    }
    // An element with as many declared attributes as it may have loads.
    XmlDocument doc;
    declarations.chop(QByteArray("<!ATTLIST record a256 CDATA #IMPLIED>").size());
    EXPECT_TRUE(detail::LoadRecordXml(doc, declarations + "]>\n<record a0=\"x\"/>")) << doc.parseError().reason.toStdString();
}

// A record in any encoding the parser knows loads with its text; a byte that
// is no character of its encoding, or an encoding nobody knows, refuses it
// with the reason, and nothing is printed.
TEST(RecordXml, RecordsAreReadInTheirOwnEncoding) {
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<r a=\"1\">中文</r>");
    const struct {
        const char* what;
        QByteArray xml;
        const char* reason;  // empty: the record loads with the text 中文
    } cases[] = {
        {"UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n+ADw-r a+AD0AIg-1+ACI-+AD4-+Ti1lhw-+ADw-/r+AD4-", ""},
        {"UTF-16LE, no byte-order mark", inUtf16(text, QStringConverter::Utf16LE, false), ""},
        {"UTF-16BE, byte-order mark", inUtf16(text, QStringConverter::Utf16BE, true), ""},
        {"UTF-32LE, byte-order mark", inUtf16(text, QStringConverter::Utf32LE, true), ""},
        {"UTF-8, byte-order mark, UTF-8 declared", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xE4\xB8\xAD\xE6\x96\x87</r>", ""},
        {"Big5", "<?xml version=\"1.0\" encoding=\"Big5\"?><r>\xA4\xA4\xA4\xE5</r>", ""},
        {"not Big5", "<?xml version=\"1.0\" encoding=\"Big5\"?>\n<r>\xA4\xA4\x81\x20</r>",
         "The record is not BIG5: byte 0x81 at offset 43 is no BIG5 character"},
        {"UTF-16 cut in a character", inUtf16(text, QStringConverter::Utf16LE, false).chopped(1),
         "The record is not UTF-16LE: byte 0x3E at offset 108 is no UTF-16LE character"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"x-none\"?><r/>", "Unsupported encoding x-none"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        ::testing::internal::CaptureStderr();
        const bool loaded = detail::LoadRecordXml(doc, c.xml);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
        EXPECT_EQ(loaded, !*c.reason) << c.what << ": " << doc.parseError().reason.toStdString();
        EXPECT_EQ(doc.parseError().reason, QString::fromUtf8(c.reason)) << c.what;
        if (loaded) {
            EXPECT_EQ(doc.documentElement().text(), QStringLiteral("中文")) << c.what;
        }
    }
}

// One byte that is not GBK: the record is refused naming the byte, its
// offset and the character set, and nothing reaches stderr.
TEST(RecordXml, ByteThatIsNoGbkIsNamedWithItsOffsetAndNothingIsPrinted) {
    const struct {
        const char* what;
        QByteArray xml;
        int offset, line;
    } cases[] = {
        {"found GBK", "<r>\xd6\xd0\n<t>\xce\xc4\x81\x20x</t></r>", 11, 2},
        {"declared GBK", "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<r>\xd6\xd0\xff</r>", 45, 2},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(detail::LoadRecordXml(doc, c.xml)) << c.what;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
        const QString reason = doc.parseError().reason;
        EXPECT_TRUE(reason.contains(QStringLiteral("GBK")) && reason.contains(QStringLiteral("offset %1").arg(c.offset)) &&
                    reason.contains(QStringLiteral("0x%1").arg(quint8(c.xml[c.offset]), 2, 16).toUpper().replace("0X", "0x")))
            << c.what << ": " << reason.toStdString();
        EXPECT_EQ(doc.parseError().line, c.line) << c.what;
    }
    // A declared GBK record that is sound still loads.
    XmlDocument doc;
    ASSERT_TRUE(detail::LoadRecordXml(doc, "<?xml version=\"1.0\" encoding=\"GBK\"?><r>\xd6\xd0\xce\xc4</r>"));
    EXPECT_EQ(doc.documentElement().text(), QStringLiteral("中文"));
    // The parser's own conversion errors (another declared encoding) are not printed either.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(detail::LoadRecordXml(doc, "<?xml version=\"1.0\" encoding=\"Big5\"?><r>\x81\x20</r>"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(doc.parseError().errorCode, 0);
}

TEST(XmlDocument, ExternalEntitiesAndNetworkAreNotRead) {
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.txt"));
    secret.open(QIODevice::WriteOnly);
    secret.write("SECRET");
    secret.close();
    const QByteArray xml = "<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + dir.filePath("secret.txt").toUtf8() +
                           "\">]><a>x&e;</a>";
    XmlDocument doc;
    doc.loadXML(xml);
    EXPECT_FALSE(doc.xml().contains("SECRET"));
    if (doc.hasDocumentElement()) {
        EXPECT_FALSE(doc.documentElement().text().contains("SECRET"));
    }

    EXPECT_FALSE(doc.load("http://127.0.0.1:9/sheet.xsl"));
    EXPECT_NE(doc.parseError().errorCode, 0);
}

// One entity declared and repeated: 26 KB that every read of the text would
// expand to 48,000,000 characters.
QByteArray amplification() {
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE record [\n  <!ENTITY a \"" + QByteArray(8000, 'x') +
                     "\">\n]>\n<record>";
    for (int i = 0; i < 6000; ++i) xml += "&a;";
    return xml + "</record>";
}

TEST(XmlDocument, DocumentsThatDeclareEntitiesAreRefusedWhereTheDeclarationStands) {
    const struct {
        const char* what;
        QByteArray xml;
        const char* name;
    } cases[] = {
        {"internal entity repeated", amplification(), "a"},
        {"parameter entity", "<!DOCTYPE r [\n <!ENTITY % p \"<!ELEMENT r ANY>\">\n]><r/>", "p"},
        {"unparsed entity", "<!DOCTYPE r [\n <!NOTATION gif SYSTEM \"gif\">\n <!ENTITY u SYSTEM \"u.gif\" NDATA gif>\n]><r/>",
         "u"},
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        EXPECT_FALSE(doc.loadXML(c.xml)) << c.what;
        EXPECT_FALSE(doc.hasDocumentElement()) << c.what;
        EXPECT_NE(doc.parseError().errorCode, 0) << c.what;
        EXPECT_GE(doc.parseError().line, 2) << c.what;
        EXPECT_GT(doc.parseError().linepos, 0) << c.what;
        EXPECT_EQ(doc.parseError().reason, QStringLiteral("Entity declarations are not accepted: ") + c.name) << c.what;
        // Retried records fail the same way.
        EXPECT_FALSE(detail::LoadRecordXml(doc, c.xml)) << c.what;
    }
    XmlDocument doc;
    EXPECT_LT(amplification().size(), 27000);

    // A document type without entities still loads.
    EXPECT_TRUE(doc.loadXML(QByteArray("<!DOCTYPE r [<!ELEMENT r (#PCDATA)>]><r>&amp;x</r>")));
    EXPECT_EQ(doc.documentElement().text(), "&x");
}

TEST(XmlDocument, SelectionNamespacesBindPrefixes) {
    XmlDocument doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral(
        "<r xmlns='urn:a' xmlns:b='urn:b'>\n  <x>1</x>\n  <b:y>2</b:y>\n  <x>3</x>\n</r>")));
    EXPECT_THROW(doc.selectNodes("//p:x"), XmlError);  // prefix not bound yet
    doc.setSelectionNamespaces("xmlns:p='urn:a'  xmlns:q=\"urn:b\"");
    EXPECT_EQ(doc.selectionNamespaces(), "xmlns:p='urn:a'  xmlns:q=\"urn:b\"");
    const auto xs = doc.selectNodes("//p:x");
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_EQ(xs[1].text(), "3");
    EXPECT_EQ(doc.selectNodes("//q:y").size(), 1u);
    EXPECT_EQ(doc.selectNodes("/*/*").size(), 3u);  // the layout between elements is dropped
    EXPECT_EQ(doc.documentElement().children().size(), 3u);
    EXPECT_THROW(doc.selectNodes("count(//*)"), XmlError);
    EXPECT_THROW(doc.setSelectionNamespaces("marc=urn:a"), XmlError);
}

TEST(XmlDocument, DeepCopyIsIndependent) {
    XmlDocument source;
    ASSERT_TRUE(source.loadXML(QStringLiteral("<r><x a='1'>t</x></r>")));
    XmlDocument copy;
    copy.setDocumentElementCopy(source.documentElement());
    ASSERT_TRUE(source.loadXML(QStringLiteral("<other/>")));
    EXPECT_EQ(copy.xml(), "<r><x a=\"1\">t</x></r>\r\n");
    EXPECT_EQ(copy.selectNodes("/r/x")[0].attribute("a"), "1");
}

}  // namespace
}  // namespace folium::zoom
