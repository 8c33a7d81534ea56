// OPAC records rendered as XML, built here in YAZ's decoded form.

#include "marc_builder.h"
#include "zoom_test_util.h"

#include "zoom/quelo.h"

#include <yaz/odr.h>
#include <yaz/proto.h>

#include <gtest/gtest.h>

#include <cstring>

namespace folium::zoom {
namespace {

// Allocates YAZ's structures in one ODR stream, freed with the fixture.
class OpacRecord : public ::testing::Test {
protected:
    // Destroying the stream frees everything the helpers below allocated, so every pointer a test
    // stores in a record stays valid until the fixture ends.
    ~OpacRecord() override { odr_destroy(odr_); }

    char* str(const char* text) { return odr_strdup(odr_, text); }
    Odr_bool* flag(int value) {
        auto* b = static_cast<Odr_bool*>(odr_malloc(odr_, sizeof(Odr_bool)));
        *b = value;
        return b;
    }
    template <typename T>
    T* make() {
        auto* p = static_cast<T*>(odr_malloc(odr_, sizeof(T)));
        // Zeroing matters: every pointer and count a test does not set stays null or 0, so a
        // record without holdings has `num_holdingsData` 0, and unset circulation strings are left
        // out of the XML.
        std::memset(p, 0, sizeof(T));
        return p;
    }
    template <typename T>
    T** array(std::initializer_list<T*> items) {
        // No terminator is added: the matching count field must be set by hand, e.g. `num_volumes
        // = 2` for two volumes.
        auto** a = static_cast<T**>(odr_malloc(odr_, sizeof(T*) * items.size()));
        int i = 0;
        for (T* item : items) a[i++] = item;
        return a;
    }
    // Wraps bytes as an octet-aligned external, the form in which a MARC record reaches these
    // tests.
    Z_External* octets(const QByteArray& bytes) {
        auto* e = make<Z_External>();
        e->which = Z_External_octet;
        e->u.octet_aligned = odr_create_Odr_oct(odr_, bytes.constData(), int(bytes.size()));
        return e;
    }
    // Its 245 `$a` "Title" is the subfield the XPath query in the first test finds.
    Z_External* marcBib() {
        return octets(test::marcRecord(
            {{"001", "X1"}, {"245", test::dataField("10", {{'a', "Title"}})}}, {' ', '2', '2', "4500"}));
    }
    Z_HoldingsRecord* holdings(int which, void* part) {
        auto* h = make<Z_HoldingsRecord>();
        h->which = which;
        // Any other `which`, including an unknown kind such as 3 with a null part, stores the part
        // as a MARC holdings record.
        if (which == Z_HoldingsRecord_holdingsAndCirc)
            h->u.holdingsAndCirc = static_cast<Z_HoldingsAndCircData*>(part);
        else
            h->u.marcHoldingsRecord = static_cast<Z_External*>(part);
        return h;
    }
    // Only the three flags are set; every optional string stays null until a test assigns it.
    Z_CircRecord* circulation(int now, int renewable, int onHold) {
        auto* c = make<Z_CircRecord>();
        c->availableNow = flag(now);
        c->renewable = flag(renewable);
        c->onHold = flag(onHold);
        return c;
    }

    ODR odr_ = odr_createmem(ODR_ENCODE);
};

TEST_F(OpacRecord, BibliographicRecordWithoutHoldings) {
    auto* record = make<Z_OPACRecord>();
    record->bibliographicRecord = marcBib();
    const QString xml = priOPACRecord::BuildOpacXml(*record);
    // The built string uses CRLF after every line, and the element name is spelled
    // `bibligraphicRecord` in both the string and the DOM query.
    EXPECT_TRUE(xml.startsWith("<OPACRecord>\r\n<bibligraphicRecord>\r\n<record ")) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith("</record>\r\n</bibligraphicRecord>\r\n</OPACRecord>\r\n"));
    // With `num_holdingsData` 0 no holdings element is written at all.
    EXPECT_FALSE(xml.contains("holdingsData"));

    priOPACRecord opac;
    opac.SetRecordAddress(record);
    EXPECT_EQ(opac.RecordAddress(), record);
    const auto titles = opac.OPAC_DOM().selectNodes(
        "/OPACRecord/bibligraphicRecord/marc:record/marc:datafield[@tag='245']/marc:subfield");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].text(), "Title");
}

TEST_F(OpacRecord, UnsupportedKindsAndAMissingBibliographicRecord) {
    auto* record = make<Z_OPACRecord>();
    auto* single = make<Z_External>();
    single->which = Z_External_single;
    record->bibliographicRecord = single;
    record->num_holdingsData = 2;
    // Kind 3 renders as `<unsupported type='3'/>`. Kind 1 goes into the MARC holdings branch,
    // whose single-kind external renders as `<unsupported type='0'/>`.
    record->holdingsData = array<Z_HoldingsRecord>({holdings(3, nullptr), holdings(1, single)});
    EXPECT_EQ(priOPACRecord::BuildOpacXml(*record),
              "<OPACRecord>\r\n"
              "<bibligraphicRecord>\r\n<unsupported type='0'/>\r\n\r\n</bibligraphicRecord>\r\n"
              "<holdingsData>\r\n"
              "<unsupported type='3'/>\r\n"
              "<marcHoldingsRecord>\r\n<unsupported type='0'/>\r\n</marcHoldingsRecord>\r\n"
              "</holdingsData>\r\n"
              "</OPACRecord>\r\n");

    // A server may send holdings alone: no bibliographic element then.
    record->bibliographicRecord = nullptr;
    // With the count at 1, only the first entry, kind 3, is read.
    record->num_holdingsData = 1;
    priOPACRecord opac;
    opac.SetRecordAddress(record);
    // The DOM serialization drops the line breaks between elements, quotes attributes with double
    // quotes and ends with a single CRLF.
    EXPECT_EQ(opac.OPAC_DOM().xml(),
              "<OPACRecord><holdingsData><unsupported type=\"3\"/></holdingsData></OPACRecord>\r\n");
}

TEST_F(OpacRecord, HoldingsAndCirculationLayout) {
    auto* data = make<Z_HoldingsAndCircData>();
    // The `&` is escaped as `&amp;` in the built string, and the DOM gives it back as `&` (checked
    // at the end).
    data->callNumber = str("I247.5 & A");
    data->typeOfRecord = str("u");
    data->num_volumes = 2;
    auto* v1 = make<Z_Volume>();
    v1->enumeration = str("v.1");
    auto* v2 = make<Z_Volume>();
    v2->enumeration = str("v.2");
    v2->chronology = str("2001");
    data->volumes = array<Z_Volume>({v1, v2});
    data->num_circulationData = 1;
    auto* circ = circulation(1, 0, 0);
    data->circulationData = array<Z_CircRecord>({circ});
    auto* record = make<Z_OPACRecord>();
    record->num_holdingsData = 1;
    record->holdingsData = array<Z_HoldingsRecord>({holdings(Z_HoldingsRecord_holdingsAndCirc, data)});

    // Output order is fixed by the builder: typeOfRecord comes before callNumber, string fields
    // are indented two spaces and flags are not, and v1 has no chronology line because its field
    // is null.
    EXPECT_EQ(priOPACRecord::BuildOpacXml(*record),
              "<OPACRecord>\r\n<holdingsData>\r\n<holdingsAndCirc>\r\n"
              "  <typeOfRecord>u</typeOfRecord>\r\n"
              "  <callNumber>I247.5 &amp; A</callNumber>\r\n"
              "<volumes>\r\n"
              "  <enumeration>v.1</enumeration>\r\n"
              "  <enumeration>v.2</enumeration>\r\n"
              "  <chronology>2001</chronology>\r\n"
              "</volumes>\r\n"
              "<circulationData>\r\n"
              "<availableNow>1</availableNow>\r\n"
              "<renewable>0</renewable>\r\n"
              "<onHold>0</onHold>\r\n"
              "</circulationData>\r\n"
              "</holdingsAndCirc>\r\n</holdingsData>\r\n</OPACRecord>\r\n");

    // Setting the optional strings shows where each goes: the date and itemId follow availableNow,
    // and midspine follows onHold.
    circ->availablityDate = str("20250101");
    circ->itemId = str("B0001");
    circ->midspine = str("M");
    const QString xml = priOPACRecord::BuildOpacXml(*record);
    EXPECT_TRUE(xml.contains("<availableNow>1</availableNow>\r\n"
                             "  <availablityDate>20250101</availablityDate>\r\n"
                             "  <itemId>B0001</itemId>\r\n"
                             "<renewable>0</renewable>\r\n"
                             "<onHold>0</onHold>\r\n"
                             "  <midspine>M</midspine>\r\n"))
        << xml.toStdString();

    priOPACRecord opac;
    opac.SetRecordAddress(record);
    // No `marc:` prefix here: the holdings elements are outside the MARC namespace.
    const auto call = opac.OPAC_DOM().selectNodes("//callNumber");
    ASSERT_EQ(call.size(), 1u);
    EXPECT_EQ(call[0].text(), "I247.5 & A");
}

TEST_F(OpacRecord, RejectedMarcRecordKeepsThePreviousDocument) {
    auto* record = make<Z_OPACRecord>();
    record->bibliographicRecord = marcBib();
    priOPACRecord opac;
    // A null address leaves the document without a root element.
    opac.SetRecordAddress(nullptr);
    EXPECT_FALSE(opac.OPAC_DOM().hasDocumentElement());
    opac.SetRecordAddress(record);
    ASSERT_TRUE(opac.OPAC_DOM().hasDocumentElement());

    auto* broken = make<Z_OPACRecord>();
    broken->bibliographicRecord = octets("too short");
    // The short octets fail MARC parsing, which raises error 141 from the MARC component.
    expectError(test::raised([&] { opac.SetRecordAddress(broken); }), 141, "Quelo.priMARCRecord");
    // After the failure the document still holds the previous record's single `marc:record`.
    EXPECT_EQ(opac.OPAC_DOM().selectNodes("//marc:record").size(), 1u);
}

}  // namespace
}  // namespace folium::zoom
