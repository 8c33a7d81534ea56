// The MARC record access: parsing ISO 2709 bytes, field queries and MARCXML.

#include "marc_builder.h"
#include "zoom_test_util.h"

#include "common/text/gbk.h"
#include "zoom/quelo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::zoom {

// Lets the tests call BuildMarcXml on raw bytes, rendering MARCXML without going through SetMarc.
struct MarcRecordPeer {
    static QString render(priMARCRecord& record, const QByteArray& bytes) {
        return record.BuildMarcXml(bytes);
    }
};

namespace {

using test::dataField;
using test::marcRecord;
using test::MarcField;
using test::MarcLeader;
using test::raised;

// The source that every priMARCRecord error is expected to name.
const char* kSource = "Quelo.priMARCRecord";

// Reads every byte as the character of the same number, so tests see the
// bytes unchanged; a field holding "FAIL" fails to decode.
class IdentityConverter : public MarcCharConverter {
public:
    // Hands back a set that carries just the requested number.
    MarcCharacterSet CharacterSet(qint32 number) override { return {number}; }
    // The record is expected to choose sets 3 and 0 with flag 0; any other call fails the test at
    // that point.
    void UseCharacterSets(const MarcCharacterSet& a, const MarcCharacterSet& b, qint32 flag) override {
        EXPECT_EQ(a.number, 3);
        EXPECT_EQ(b.number, 0);
        EXPECT_EQ(flag, 0);
    }
    QString DecodeDefault(const QByteArray& bytes) override { return decode(bytes); }
    QString DecodeUnicode(const QByteArray& bytes) override { return decode(bytes); }

private:
    static QString decode(const QByteArray& bytes) {
        if (bytes.contains("FAIL")) throw CharConversionError("cannot decode FAIL");
        // Latin-1 maps each byte to the code point of the same value, e.g. 0xD6 to U+00D6, which
        // the factory test relies on.
        return QString::fromLatin1(bytes);
    }
};

// A record whose fields are decoded by IdentityConverter instead of the default GBK converter.
std::unique_ptr<priMARCRecord> identityRecord() {
    return std::make_unique<priMARCRecord>(std::make_unique<IdentityConverter>());
}

// SetMarc takes text, so bytes are passed as their GBK reading. The record turns that text back
// into the same bytes, as the factory test shows: the GBK reading of two bytes comes out byte for
// byte under the identity converter.
QString text(const QByteArray& bytes) { return gbk::decode(bytes); }

// A fixed-length 008 control field; only its bytes 7 to 10 are queried below.
const QByteArray k008 = "910710c19910701nju           00010 eng  ";

// 001, 008 and two 245 fields.
QByteArray twoTitles() {
    // Two 245 fields, so whole-field and subfield queries return two lines joined by CRLF.
    return marcRecord({{"001", "X1"},
                       {"008", k008},
                       {"245", dataField("10", {{'a', "Title"}, {'c', "Author"}})},
                       {"245", dataField("00", {{'a', "Other"}})}});
}

// Until SetMarc loads something, the field count is -1 and queries and MARC_DOM raise 137.
// Warning(1) throws because warnings are numbered from 1 and there are none. The options start at
// their defaults.
TEST(MarcRecord, NewObjectHoldsNoRecord) {
    priMARCRecord record;
    EXPECT_EQ(record.GetNumberOfFields(), -1);
    EXPECT_EQ(record.marc(), "");
    EXPECT_EQ(record.WarningCount(), 0);
    EXPECT_EQ(record.Class(), "MARCRecord");
    EXPECT_TRUE(record.IgnoreBadLeader());
    EXPECT_FALSE(record.Strip880s());
    EXPECT_EQ(record.XMLVersion(), "1.0");
    expectError(raised([&] { record.GetField("245"); }), 137, kSource);
    expectError(raised([&] { record.MARC_DOM(); }), 137, kSource);
    expectError(raised([&] { record.TransformMARC("x.xsl"); }), 137, kSource);
    EXPECT_THROW(record.Warning(1), std::out_of_range);
}

TEST(MarcRecord, FieldQueriesGiveLines) {
    auto record = identityRecord();
    record->SetMarc(text(twoTitles()));
    EXPECT_EQ(record->WarningCount(), 0);
    struct Case { const char* query; QString want; };
    // A tag gives whole lines of tag, indicators and "$code value", and "$a" keeps one subfield.
    // "/s-e" cuts each value to character positions s to e, and "/07" means 7-7, so "Title"
    // becomes "Tit" for 0-2 and "" for 7 while its code stays. Spaces in a query are ignored. 000
    // is the leader, where position 5 is the "n" of "nam". A missing tag or subfield gives "".
    const Case cases[] = {
        {"245", "245 10 $a Title $c Author\r\n245 00 $a Other"},
        {"245$a", "245 10 $a Title\r\n245 00 $a Other"},
        {"245$c", "245 10 $c Author"},
        {" 245 $ a / 0 - 2 ", "245/0-2 10 $a Tit\r\n245/0-2 00 $a Oth"},
        {"245$a/07", "245/7-7 10 $a \r\n245/7-7 00 $a "},  // cut to nothing: the codes remain
        {"001", "001 X1"},
        {"008/7-10", "008/7-10 " + QString::fromLatin1(k008.mid(7, 4))},
        {"000/5", "000/5-5 n"},
        {"000/20-23", "000/20-23 4500"},
        {"100", ""},
        {"245$z", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(record->GetField(c.query), c.want);
    }
}

TEST(MarcRecord, FieldQueriesNotAcceptedRaise107) {
    auto record = identityRecord();
    record->SetMarc(text(twoTitles()));
    // Each query raises 107 instead of giving an empty line: two subfield codes, a subfield of a
    // control field, a range on a whole data field, a tag that is not three digits, positions that
    // are letters, negative or reversed, and 008/99999.
    for (const char* query : {"245$ab", "001$a", "245/0-3", "24", "2451", "24x", "245$a/x",
                             "245$a/-3", "245$a/5-3", "008/1-y", "008/99999"}) {
        SCOPED_TRACE(query);
        const ZoomError e = raised([&] { record->GetField(query); });
        expectError(e, 107, kSource);
    }
}

TEST(MarcRecord, XPathQueriesGiveEachNodeFollowedByCrLf) {
    auto record = identityRecord();
    record->SetMarc(text(twoTitles()));
    // A query starting with "//" is XPath over the record's MARCXML with the marc prefix. Each
    // matching node is serialized and followed by CRLF, so two hits give two CRLFs including a
    // trailing one, unlike the joined lines of field queries.
    const QString all = record->GetField("//marc:subfield[@code='a']");
    EXPECT_EQ(all.count("\r\n"), 2);
    EXPECT_TRUE(all.endsWith("\r\n"));
    EXPECT_TRUE(all.contains(">Title</subfield>\r\n")) << all.toStdString();
    EXPECT_TRUE(all.contains(">Other</subfield>\r\n"));
    EXPECT_EQ(record->GetField("//marc:datafield[@tag='999']"), "");
    // A broken XPath throws XmlError, not a ZoomError.
    EXPECT_THROW(record->GetField("//marc:subfield["), XmlError);
}

TEST(MarcRecord, NumberOfFieldsCountsControlFieldsAndSubfieldsPlusOne) {
    auto record = identityRecord();
    record->SetMarc(text(marcRecord({{"001", "X1"},
                                     {"005", "20240101"},
                                     {"245", dataField("10", {{'a', "Title"}, {'c', "Author"}})}})));
    // 001 and 005 count one each, the 245's two subfields count two, and one is added: 1 + 1 + 2 +
    // 1 = 5.
    EXPECT_EQ(record->GetNumberOfFields(), 5);
}

TEST(MarcRecord, BrokenStructureRaisesItsCode) {
    const QByteArray good = marcRecord({{"001", "X1"}, {"245", dataField("10", {{'a', "T"}})}});
    QByteArray noDirectoryEnd = good;
    // The 24-byte leader is followed by two 12-byte entries, so byte 48 is the directory
    // terminator.
    noDirectoryEnd[24 + 24] = 'x';  // the directory's terminator after two entries
    QByteArray badFieldEnd = good;
    // The last byte is the record terminator, so the one before it ends the last field.
    badFieldEnd[badFieldEnd.size() - 2] = 'x';  // the last field's terminator
    struct Case { const char* name; QByteArray bytes; int code; };
    const Case cases[] = {
        {"shorter than 24", good.left(23), 141},
        {"no record terminator", good.chopped(1), 131},
        {"directory without terminator", noDirectoryEnd, 132},
        {"field without terminator", badFieldEnd, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = identityRecord();
        // A good record is loaded first to show that a failed SetMarc drops it: the text is
        // emptied, the count goes back to -1 and queries raise 137.
        record->SetMarc(text(good));
        ASSERT_EQ(record->GetNumberOfFields(), 3);
        expectError(raised([&] { record->SetMarc(text(c.bytes)); }), c.code, kSource);
        EXPECT_EQ(record->marc(), "");
        EXPECT_EQ(record->GetNumberOfFields(), -1);
        expectError(raised([&] { record->GetField("245"); }), 137, kSource);
    }
    QByteArray letters = good;
    // Leader bytes 12 to 16 hold the base address; letters there throw std::invalid_argument
    // rather than a ZoomError.
    letters.replace(12, 5, "0x049");  // base address of data
    EXPECT_THROW(identityRecord()->SetMarc(text(letters)), std::invalid_argument);
}

TEST(MarcRecord, EntryMapIsReadOnlyWhenBadLeadersAreNotIgnored) {
    MarcLeader leader;
    // While bad leaders are ignored (the default), "45  " is read back as "4500". With that
    // setting off, the same bytes raise 139, and "00e0" raises 133 while warning 701 stays
    // readable afterwards.
    leader.entryMap = "45  ";
    const QByteArray bytes = marcRecord({{"001", "X1"}}, leader);
    auto record = identityRecord();
    record->SetMarc(text(bytes));
    EXPECT_EQ(record->GetField("000/20-23"), "000/20-23 4500");

    record->SetIgnoreBadLeader(false);
    const ZoomError e = raised([&] { record->SetMarc(text(bytes)); });
    expectError(e, 139, kSource);

    leader.entryMap = "00e0";
    expectError(raised([&] { record->SetMarc(text(marcRecord({{"001", "X1"}}, leader))); }), 133, kSource);
    EXPECT_EQ(record->Warning(1), "WARNING 701: Unknown error code: 701");
}

TEST(MarcRecord, WarningsOfTheParse) {
    auto record = identityRecord();
    // This record, which has no 001, loads with one warning, 135.
    record->SetMarc(text(marcRecord({{"005", "20240101"}, {"245", dataField("10", {{'a', "T"}})}})));
    ASSERT_EQ(record->WarningCount(), 1);
    EXPECT_EQ(record->Warning(1), "WARNING 135: Unknown error code: 135");
    EXPECT_EQ(record->GetField("245"), "245 10 $a T");

    // The last field's length takes the record terminator in.
    QByteArray bytes = marcRecord({{"001", "X1"}, {"245", dataField("10", {{'a', "T"}})}});
    bytes.remove(bytes.size() - 2, 1);           // drop the last field's terminator
    // The leader's total is rewritten to the shortened size, so only the field's own end is off;
    // that gives warning 134 while the subfield still reads.
    bytes.replace(0, 5, QByteArray::number(bytes.size()).rightJustified(5, '0'));
    record->SetMarc(text(bytes));
    ASSERT_EQ(record->WarningCount(), 1);
    EXPECT_EQ(record->Warning(1), "WARNING 134: Unknown error code: 134");
    EXPECT_EQ(record->GetField("245$a"), "245 10 $a T");

    // An empty text empties the record and its warnings; the document stays.
    record->SetMarc(QString());
    EXPECT_EQ(record->WarningCount(), 0);
    EXPECT_EQ(record->GetNumberOfFields(), -1);
}

TEST(MarcRecord, ChineseFieldsAreReadByTheirBytes) {
    const QString title = QStringLiteral("中国文学史");
    const QString author = QStringLiteral("张三著");
    const QByteArray bytes = marcRecord(
        {{"001", "0001"},
         {"200", dataField("1 ", {{'a', gbk::encode(title)}, {'f', gbk::encode(author)}})},
         {"701", dataField(" 0", {{'a', gbk::encode(QStringLiteral("张三"))}})}},
        MarcLeader{' ', '2', '2', "450 "});
    // The default converter reads the blank coding scheme as GBK.
    priMARCRecord record;  // the GBK converter
    record.SetMarc(gbk::decode(bytes));
    EXPECT_EQ(record.WarningCount(), 0);
    EXPECT_EQ(record.GetField("200"), "200 1  $a " + title + " $f " + author);
    EXPECT_EQ(record.GetField("701$a"), QStringLiteral("701  0 $a 张三"));
    // Positions count characters, not bytes: 2-3 of "中国文学史" is "文学". The blank second indicator of
    // "1 " shows as a double space before "$a".
    EXPECT_EQ(record.GetField("200$a/2-3"), QStringLiteral("200/2-3 1  $a 文学"));
    // marc() gives back exactly the text that was set.
    EXPECT_EQ(record.marc(), gbk::decode(bytes));
}

TEST(MarcRecord, UndecodableFieldGivesWarning702AndEmptyText) {
    // The $b bytes are no GBK character, so that subfield comes out empty with warning 702 while
    // "$a ok" is kept.
    const QByteArray bytes =
        marcRecord({{"001", "X1"}, {"245", dataField("10", {{'a', "ok"}, {'b', "\x81\x20"}})}},
                   MarcLeader{' ', '2', '2', "4500"});
    priMARCRecord record;
    record.SetMarc(gbk::decode(bytes));
    ASSERT_EQ(record.WarningCount(), 1);
    EXPECT_EQ(record.Warning(1), "WARNING 702: Unknown error code: 702");
    EXPECT_EQ(record.GetField("245"), "245 10 $a ok $b ");
}

TEST(MarcRecord, RendersTheMarcXmlLayout) {
    auto record = identityRecord();
    const QByteArray bytes =
        marcRecord({{"001", "X1"}, {"245", dataField("10", {{'a', "Title"}})}});
    // Attributes use single quotes, lines end in CRLF, each level indents one more space, and the
    // leader is the record's first 20 bytes followed by "4500".
    const QString xml = MarcRecordPeer::render(*record, bytes);
    const QString want =
        "<record xmlns='http://www.loc.gov/MARC21/slim'"
        " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
        " xsi:schemaLocation='http://www.loc.gov/MARC21/slim"
        " http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd'>\r\n"
        " <leader>" + QString::fromLatin1(bytes.left(20)) + "4500</leader>\r\n"
        " <controlfield tag='001'>X1</controlfield>\r\n"
        " <datafield tag='245' ind1='1' ind2='0'>\r\n"
        "  <subfield code='a'>Title</subfield>\r\n"
        "  </datafield>\r\n"
        "</record>\r\n";
    EXPECT_EQ(xml, want);
    // Loaded through SetMarc, the same layout parses into a DOM whose root is record and where the
    // marc prefix finds the one subfield.
    record->SetMarc(text(bytes));
    const XmlNode root = record->MARC_DOM().documentElement();
    EXPECT_EQ(root.name(), "record");
    EXPECT_EQ(record->MARC_DOM().selectNodes("/marc:record/marc:datafield/marc:subfield").size(), 1u);
}

TEST(MarcRecord, SubfieldLayoutWithoutCodesAndWithoutSubfields) {
    auto record = identityRecord();
    // A data field holding only its two blank indicators still gets one subfield, with an empty
    // code.
    QString xml = MarcRecordPeer::render(*record, marcRecord({{"001", "X1"}, {"300", "  "}}));
    EXPECT_TRUE(xml.contains(" <datafield tag='300' ind1=' ' ind2=' '>\r\n"
                             "  <subfield code=''></subfield>\r\n  </datafield>\r\n"))
        << xml.toStdString();

    MarcLeader noCodes;
    // With subfield code length 0, everything after the two indicators (the "abc" of "10abc")
    // becomes one subfield without a code attribute, and no CRLF comes before the closing tag.
    noCodes.subfieldCodeLength = '0';
    xml = MarcRecordPeer::render(*record, marcRecord({{"001", "X1"}, {"300", "10abc"}}, noCodes));
    EXPECT_TRUE(xml.contains("'>\r\n  <subfield>abc</subfield>  </datafield>\r\n")) << xml.toStdString();
}

TEST(MarcRecord, ControlCharactersAndMarkupInFieldText) {
    // The zero byte in 001 becomes a space, and byte 1 becomes a "<?char 1 ?>" marker written as
    // escaped text; each replacement gives warning 700, hence two. Markup characters are escaped
    // in the XML and read back as plain text.
    const QByteArray bytes = marcRecord(
        {{"001", QByteArray("X\0Y", 3)}, {"245", dataField("10", {{'a', "A\x01" "B & <C>"}})}});
    auto record = identityRecord();
    const QString xml = MarcRecordPeer::render(*record, bytes);
    EXPECT_TRUE(xml.contains("<controlfield tag='001'>X Y</controlfield>"));
    EXPECT_TRUE(xml.contains(">A&lt;?char 1 ?&gt;B &amp; &lt;C&gt;</subfield>")) << xml.toStdString();
    record->SetMarc(text(bytes));
    ASSERT_EQ(record->WarningCount(), 2);
    EXPECT_EQ(record->Warning(1), "WARNING 700: Unknown error code: 700");
    EXPECT_EQ(record->Warning(2), "WARNING 700: Unknown error code: 700");
    EXPECT_EQ(record->GetField("245$a"), "245 10 $a A<?char 1 ?>B & <C>");
    EXPECT_EQ(record->GetField("001"), "001 X Y");

    // Under XML 1.1 the control character appears as the reference "&#1;", which GetField shows
    // literally.
    record->SetXMLVersion("1.1");
    record->SetMarc(text(bytes));
    EXPECT_EQ(record->GetField("245$a"), "245 10 $a A&#1;B & <C>");
}

TEST(MarcRecord, CodingSchemeOtherThanUnicodeOrBlankWarnsPerDecode) {
    MarcLeader leader;
    leader.codingScheme = 'z';
    auto record = identityRecord();
    // A coding scheme of 'z' still decodes, but adds warning 110 on each decode: 001, $a and $b
    // give three.
    record->SetMarc(text(marcRecord({{"001", "X1"}, {"245", dataField("10", {{'a', "T"}, {'b', "U"}})}}, leader)));
    ASSERT_EQ(record->WarningCount(), 3);  // 001, $a, $b
    EXPECT_EQ(record->Warning(3), "WARNING 110: Unknown error code: 110");
    EXPECT_EQ(record->GetField("245"), "245 10 $a T $b U");
}

TEST(MarcRecord, IndicatorCountOtherThanTwoStopsAtTheFirstDataField) {
    MarcLeader leader;
    leader.indicatorCount = '1';
    auto record = identityRecord();
    // Indicator count '1' causes no error while only control fields come: two fields plus one
    // makes 3. The first data field raises 140, and the record is emptied.
    record->SetMarc(text(marcRecord({{"001", "X1"}, {"005", "2024"}}, leader)));
    EXPECT_EQ(record->GetNumberOfFields(), 3);
    expectError(raised([&] {
                    record->SetMarc(text(marcRecord({{"001", "X1"}, {"245", dataField("10", {{'a', "T"}})}}, leader)));
                }),
                140, kSource);
    EXPECT_EQ(record->marc(), "");
}

TEST(MarcRecord, ApostropheInATagMakesTheMarcXmlFailToLoad) {
    auto record = identityRecord();
    // The apostrophe ends the tag='...' attribute early in the generated MARCXML, so that text
    // does not load and 136 is raised.
    const ZoomError e = raised([&] { record->SetMarc(text(marcRecord({{"001", "X1"}, {"2'5", "10"}}))); });
    expectError(e, 136, kSource);
}

TEST(MarcRecord, Strip880sLeavesOutOnly880) {
    const QByteArray bytes = marcRecord({{"001", "X1"},
                                         {"245", dataField("10", {{'a', "T"}})},
                                         {"880", dataField("10", {{'a', "V"}})},
                                         {"881", dataField("10", {{'a', "W"}})}});
    auto record = identityRecord();
    // Strip880s takes effect at the next SetMarc. After it, 880 is gone but 881 stays, and the
    // count is 001, 245$a and 881$a plus one, 4.
    record->SetMarc(text(bytes));
    EXPECT_EQ(record->GetField("880"), "880 10 $a V");
    record->SetStrip880s(true);
    record->SetMarc(text(bytes));
    EXPECT_EQ(record->GetField("880"), "");
    EXPECT_EQ(record->GetField("881"), "881 10 $a W");
    EXPECT_EQ(record->GetField("245"), "245 10 $a T");
    EXPECT_EQ(record->GetNumberOfFields(), 4);
}

TEST(MarcRecord, TransformMarcAppliesAStyleSheet) {
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return dir.filePath(name);
    };
    const QString titles = write("titles.xsl", R"(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:m="http://www.loc.gov/MARC21/slim">
      <xsl:template match="/"><titles><xsl:for-each select="//m:datafield[@tag='245']">
        <title><xsl:value-of select="m:subfield[@code='a']"/></title></xsl:for-each></titles>
      </xsl:template></xsl:stylesheet>)");
    auto record = identityRecord();
    record->SetMarc(text(twoTitles()));
    // The style sheet runs over the record's MARCXML, with m bound to the MARC namespace, and
    // yields a separate document; the record's fields are unchanged afterwards.
    const auto result = record->TransformMARC(titles);
    const auto found = result->selectNodes("/titles/title");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text(), "Title");
    EXPECT_EQ(record->GetField("245$a"), "245 10 $a Title\r\n245 00 $a Other");

    // A missing file, a sheet that does not parse and a sheet that writes with xsl:document all
    // raise 136, and the written file never appears.
    expectError(raised([&] { record->TransformMARC(dir.filePath("missing.xsl")); }), 136, kSource);
    const QString broken = write("broken.xsl", "<xsl:stylesheet");
    const ZoomError e = raised([&] { record->TransformMARC(broken); });
    expectError(e, 136, kSource);

    // A style sheet may not write files.
    const QString target = dir.filePath("written.xml");
    const QString writer = write("writer.xsl", QStringLiteral(R"(<xsl:stylesheet version="1.1"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
      <xsl:template match="/"><out><xsl:document href="%1"><x/></xsl:document></out></xsl:template>
      </xsl:stylesheet>)").arg(target).toUtf8());
    expectError(raised([&] { record->TransformMARC(writer); }), 136, kSource);
    EXPECT_FALSE(QFile::exists(target));
}

TEST(MarcRecord, StyleSheetsThatDeclareEntitiesAreRefused) {
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& content) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return dir.filePath(name);
    };
    QByteArray many;
    // A thousand references to a thousand-character entity would expand to a million characters.
    // The sheet is refused at its declaration, and argument 3 names the entity.
    for (int i = 0; i < 1000; ++i) many += "&a;";
    const QByteArray sheet = "<!DOCTYPE xsl:stylesheet [<!ENTITY a \"" + QByteArray(1000, 'x') + "\">]>\n"
                             "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                             "<xsl:template match=\"/\"><out>" + many + "</out></xsl:template></xsl:stylesheet>";
    auto record = identityRecord();
    record->SetMarc(text(twoTitles()));
    const ZoomError direct = raised([&] { record->TransformMARC(write("entities.xsl", sheet)); });
    expectError(direct, 136, kSource);
    EXPECT_EQ(direct.arguments().value(3).toString(), "Entity declarations are not accepted: a");

    // Nor through a sheet that imports one, or a document() the transform reads.
    const QString importing = write("importing.xsl", QStringLiteral(R"(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:import href="%1"/></xsl:stylesheet>)")
                                                         .arg(dir.filePath("entities.xsl")).toUtf8());
    // A sheet that imports the refused one also raises 136. For document(), either an empty read
    // or 136 is accepted.
    expectError(raised([&] { record->TransformMARC(importing); }), 136, kSource);
    const QString data = write("data.xml", "<!DOCTYPE d [<!ENTITY a \"xx\">]><d>&a;&a;</d>");
    const QString reading = write("reading.xsl", QStringLiteral(R"(<xsl:stylesheet version="1.0"
        xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:template match="/">
        <out><xsl:value-of select="document('%1')/d"/></out></xsl:template></xsl:stylesheet>)")
                                                     .arg(data).toUtf8());
    try {
        const auto out = record->TransformMARC(reading);
        EXPECT_EQ(out->documentElement().text(), "") << "the document was not read";
    } catch (const ZoomError& e) {
        expectError(e, 136, kSource);
    }
}

TEST(MarcCharConverters, DecodeGbkMarc8AndUtf8) {
    auto gbkConverter = CreateMarcCharConverter(MarcCharset::Gbk);
    EXPECT_EQ(gbkConverter->DecodeDefault(gbk::encode(QStringLiteral("中国 A"))), QStringLiteral("中国 A"));
    // DecodeUnicode reads UTF-8, and bytes that are not UTF-8 throw CharConversionError.
    EXPECT_EQ(gbkConverter->DecodeUnicode(QStringLiteral("中国").toUtf8()), QStringLiteral("中国"));
    EXPECT_THROW(gbkConverter->DecodeUnicode("\xff\xfe"), CharConversionError);
    auto marc8 = CreateMarcCharConverter(MarcCharset::Marc8);
    // MARC-8 writes a combining acute before its letter.
    EXPECT_EQ(marc8->DecodeDefault("Jos\xe2" "e").normalized(QString::NormalizationForm_C),
              QStringLiteral("Jos\u00e9"));
}

TEST(MarcCharConverters, FactoryChoosesTheConverterOfNewRecords) {
    const QByteArray bytes = marcRecord({{"001", "\xd6\xd0"}}, MarcLeader{' ', '2', '2', "4500"});
    // The factory supplies the converter of records made after it is set; nullptr goes back to the
    // default, under which the same two bytes read as 中.
    SetMarcCharConverterFactory([] { return std::make_unique<IdentityConverter>(); });
    priMARCRecord latin;
    latin.SetMarc(text(bytes));
    EXPECT_EQ(latin.GetField("001"), QString::fromLatin1("001 \xd6\xd0"));
    // Resetting the global factory also keeps later tests from inheriting the identity converter.
    SetMarcCharConverterFactory(nullptr);
    priMARCRecord chinese;
    chinese.SetMarc(text(bytes));
    EXPECT_EQ(chinese.GetField("001"), QStringLiteral("001 中"));
}

}  // namespace
}  // namespace folium::zoom
