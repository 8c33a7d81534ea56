/*
 * Reads the same bytes twice, as an XML record and, after GBK decoding, as a UNIMARC record, and
 * records whether each loaded. A fault is noted when a loaded XML document has no root, or when a
 * refusal carries no error code or reason. The queries and serializations whose results are
 * discarded only exercise the loaded documents. An exception from the MARC reader counts as a
 * refusal, so `marcLoaded` stays false and no fault is set.
 */
#include "record_read_check.h"

#include "zoom/marc_record.h"
#include "zoom/record_xml.h"

#include "common/text/gbk.h"

#include <exception>

namespace folium::zoom::testing {

RecordReadOutcome checkRecordRead(const QByteArray& bytes) {
    RecordReadOutcome o;
    XmlDocument xml;
    o.xmlLoaded = detail::LoadRecordXml(xml, bytes);
    if (o.xmlLoaded) {
        if (!xml.hasDocumentElement()) o.fault = QStringLiteral("an XML record loaded without a root element");
        (void)xml.selectNodes(QStringLiteral("//*"));
        (void)xml.xml();
    } else {
        o.xmlRefusal = xml.parseError().reason;
        if (xml.parseError().errorCode == 0 || o.xmlRefusal.isEmpty())
            o.fault = QStringLiteral("an XML record was refused without a reason");
    }

    priMARCRecord marc;
    try {
        marc.SetMarc(gbk::decode(bytes));
        o.marcLoaded = !marc.marc().isEmpty();
        if (o.marcLoaded) {
            (void)marc.GetNumberOfFields();
            (void)marc.GetField(QStringLiteral("200$a"));
            (void)marc.GetField(QStringLiteral("//marc:datafield"));
            (void)marc.MARC_DOM().xml();
        }
    } catch (const std::exception&) {
        // Refused as the component refuses it: the record is left without text.
    }
    return o;
}

}  // namespace folium::zoom::testing
