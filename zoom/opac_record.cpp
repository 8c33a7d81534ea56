/*
 * Builds the XML text of an OPAC record that YAZ decoded, and loads it into priOPACRecord's
 * document. BuildOpacXml writes an OPACRecord element holding the optional bibliographic record,
 * then the holdings. Each MARC payload passes through a temporary priMARCRecord, and its MARCXML
 * root element is spliced in as text. Holdings-and-circulation structures become one child element
 * per present string, with booleans as numbers. Counts of zero or less, null arrays and null
 * entries write nothing, and an unhandled choice becomes an "unsupported" element carrying its
 * choice number.
 */
#include "zoom/opac_record.h"

#include "zoom/c_strings.h"
#include "zoom/marc_record.h"
#include "zoom/xml_text.h"

#include <yaz/proto.h>

namespace folium::zoom {

namespace {

// The type attribute is the `which` value of the union that was not handled.
QString unsupported(int kind) { return QStringLiteral("<unsupported type='%1'/>").arg(kind) + kCrLf; }

// "  <name>value</name>" CR LF for a present string, nothing for an absent one.
QString optionalLine(const char* name, const char* value) {
    // A null value writes nothing, so absent fields leave no empty elements. The element name is a
    // fixed literal here and is not escaped.
    if (!value) return QString();
    const QString tag = QString::fromLatin1(name);
    return QStringLiteral("  <") + tag + QLatin1Char('>') + EscapeXmlText(CopyCString(value, -1)) +
           QStringLiteral("</") + tag + QLatin1Char('>') + kCrLf;
}

// "<name>0|1</name>" CR LF; YAZ always decodes these, an absent one reads as 0.
QString booleanLine(const char* name, const Odr_bool* value) {
    const QString tag = QString::fromLatin1(name);
    return QLatin1Char('<') + tag + QLatin1Char('>') + QString::number(value ? int(*value) : 0) +
           QStringLiteral("</") + tag + QLatin1Char('>') + kCrLf;
}

// The MARCXML record element of an octet-aligned EXTERNAL holding ISO 2709 bytes.
QString marcXml(const Z_External& external) {
    // Null octets give priMARCRecord an empty text. If SetMarc raises, the error leaves this
    // function and the whole OPAC rendering.
    const Odr_oct* octets = external.u.octet_aligned;
    priMARCRecord marc;
    marc.SetMarc(octets ? CopyCString(octets->buf, octets->len) : QString());
    return marc.MARC_DOM().documentElement().xml();
}

QString BibliographicRecordXml(const Z_External& external) {
    // A CR LF follows the MARCXML content here. MarcHoldingsRecordXml adds no such CR LF.
    QString xml = QStringLiteral("<bibligraphicRecord>") + kCrLf;
    if (external.which == Z_External_octet)
        xml += marcXml(external);
    else
        xml += unsupported(external.which);
    return xml + kCrLf + QStringLiteral("</bibligraphicRecord>") + kCrLf;
}

QString MarcHoldingsRecordXml(const Z_External& external) {
    QString xml = QStringLiteral("<marcHoldingsRecord>") + kCrLf;
    if (external.which == Z_External_octet)
        xml += marcXml(external);
    else
        xml += unsupported(external.which);
    return xml + QStringLiteral("</marcHoldingsRecord>") + kCrLf;
}

// Each volume's fields are appended with no wrapper element per volume, so all the volumes share
// one flat list inside a single volumes element.
QString VolumesXml(int count, Z_Volume* const* volumes) {
    if (count <= 0 || !volumes) return QString();
    QString xml = QStringLiteral("<volumes>") + kCrLf;
    for (int i = 0; i < count; ++i) {
        const Z_Volume* v = volumes[i];
        if (!v) continue;
        xml += optionalLine("enumeration", v->enumeration);
        xml += optionalLine("chronology", v->chronology);
        xml += optionalLine("enumAndChron", v->enumAndChron);
    }
    return xml + QStringLiteral("</volumes>") + kCrLf;
}

// The three booleans are written for every non-null circulation record, even when absent. The
// strings are written only when present, and there is no wrapper element per record.
QString CirculationDataXml(int count, Z_CircRecord* const* records) {
    if (count <= 0 || !records) return QString();
    QString xml = QStringLiteral("<circulationData>") + kCrLf;
    for (int i = 0; i < count; ++i) {
        const Z_CircRecord* c = records[i];
        if (!c) continue;
        xml += booleanLine("availableNow", c->availableNow);
        xml += optionalLine("availablityDate", c->availablityDate);
        xml += optionalLine("availableThru", c->availableThru);
        xml += optionalLine("restrictions", c->restrictions);
        xml += optionalLine("itemId", c->itemId);
        xml += booleanLine("renewable", c->renewable);
        xml += booleanLine("onHold", c->onHold);
        xml += optionalLine("enumAndChron", c->enumAndChron);
        xml += optionalLine("midspine", c->midspine);
        xml += optionalLine("temporaryLocation", c->temporaryLocation);
    }
    return xml + QStringLiteral("</circulationData>") + kCrLf;
}

// The string fields are written in a fixed order, then the volumes and the circulation data. Those
// two add nothing when their counts are zero.
QString HoldingsAndCircXml(const Z_HoldingsAndCircData& h) {
    QString xml = QStringLiteral("<holdingsAndCirc>") + kCrLf;
    xml += optionalLine("typeOfRecord", h.typeOfRecord);
    xml += optionalLine("encodingLevel", h.encodingLevel);
    xml += optionalLine("format", h.format);
    xml += optionalLine("receiptAcqStatus", h.receiptAcqStatus);
    xml += optionalLine("generalRetention", h.generalRetention);
    xml += optionalLine("completeness", h.completeness);
    xml += optionalLine("dateOfReport", h.dateOfReport);
    xml += optionalLine("nucCode", h.nucCode);
    xml += optionalLine("localLocation", h.localLocation);
    xml += optionalLine("shelvingLocation", h.shelvingLocation);
    xml += optionalLine("callNumber", h.callNumber);
    xml += optionalLine("shelvingData", h.shelvingData);
    xml += optionalLine("copyNumber", h.copyNumber);
    xml += optionalLine("publicNote", h.publicNote);
    xml += optionalLine("reproductionNote", h.reproductionNote);
    xml += optionalLine("termsUseRepro", h.termsUseRepro);
    xml += optionalLine("enumAndChron", h.enumAndChron);
    xml += VolumesXml(h.num_volumes, h.volumes);
    xml += CirculationDataXml(h.num_circulationData, h.circulationData);
    return xml + QStringLiteral("</holdingsAndCirc>") + kCrLf;
}

// When the chosen union member is null, the entry falls through to "unsupported" with its `which`
// value.
QString HoldingsDataXml(int count, Z_HoldingsRecord* const* holdings) {
    if (count <= 0 || !holdings) return QString();
    QString xml = QStringLiteral("<holdingsData>") + kCrLf;
    for (int i = 0; i < count; ++i) {
        const Z_HoldingsRecord* h = holdings[i];
        if (!h) continue;
        if (h->which == Z_HoldingsRecord_marcHoldingsRecord && h->u.marcHoldingsRecord)
            xml += MarcHoldingsRecordXml(*h->u.marcHoldingsRecord);
        else if (h->which == Z_HoldingsRecord_holdingsAndCirc && h->u.holdingsAndCirc)
            xml += HoldingsAndCircXml(*h->u.holdingsAndCirc);
        else
            xml += unsupported(h->which);
    }
    return xml + QStringLiteral("</holdingsData>") + kCrLf;
}

}  // namespace

// The document's XPath selections can use the prefixes bound by kMarcSelectionNamespaces from the
// start.
priOPACRecord::priOPACRecord() { dom_.setSelectionNamespaces(kMarcSelectionNamespaces); }

priOPACRecord::~priOPACRecord() = default;

// The function is static and reads only `record`, so it can render without touching any instance.
QString priOPACRecord::BuildOpacXml(const Z_OPACRecord& record) {
    QString xml = QStringLiteral("<OPACRecord>") + kCrLf;
    // A server may send holdings without a bibliographic record.
    if (record.bibliographicRecord) xml += BibliographicRecordXml(*record.bibliographicRecord);
    xml += HoldingsDataXml(record.num_holdingsData, record.holdingsData);
    return xml + QStringLiteral("</OPACRecord>") + kCrLf;
}

// record_ is stored before rendering, so it stays set even when rendering raises. The text is
// built in full before loadXML, so a MARC error leaves dom_ untouched. A null record also leaves
// the previous document in place.
void priOPACRecord::SetRecordAddress(const Z_OPACRecord* record) {
    record_ = record;
    if (!record) return;
    const QString xml = BuildOpacXml(*record);
    dom_.loadXML(xml);  // a text that does not load leaves the document empty
}

}  // namespace folium::zoom
