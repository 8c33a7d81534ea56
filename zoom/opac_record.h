#pragma once
// One Z39.50 OPAC record (a bibliographic record with holdings and
// circulation data) rendered as an XML document rooted at OPACRecord. Made by
// ZoomRecord for a record in OPAC syntax; the MARC records inside are
// rendered as MARCXML by priMARCRecord.

#include "zoom/xml_document.h"
#include "zoom/yaz_handles.h"

namespace folium::zoom {

class priOPACRecord {
public:
    priOPACRecord();
    ~priOPACRecord();
    priOPACRecord(const priOPACRecord&) = delete;
    priOPACRecord& operator=(const priOPACRecord&) = delete;

    // The OPAC XML; empty when no record was rendered or its text did not load.
    const XmlDocument& OPAC_DOM() const { return dom_; }
    XmlDocument& OPAC_DOM() { return dom_; }

    // Renders the record YAZ decoded (read only during the call) and loads
    // the document; a null record is only stored. A MARC record inside that
    // priMARCRecord rejects ends the call with its error and leaves the
    // document as it was.
    void SetRecordAddress(const Z_OPACRecord* record);
    const Z_OPACRecord* RecordAddress() const { return record_; }

    // The OPAC XML text of `record` as it is loaded.
    static QString BuildOpacXml(const Z_OPACRecord& record);

private:
    const Z_OPACRecord* record_ = nullptr;
    XmlDocument dom_;
};

}  // namespace folium::zoom
