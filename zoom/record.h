#pragma once
// One record fetched from a Z39.50 server, made by ZoomResultSet::GetRecord.
// It keeps its own copy of YAZ's record and needs neither the result set nor
// the connection once fetched.
//
// By its syntax a record is also read in parsed form, built once when it is
// fetched: "Unimarc" as MARC fields and MARCXML, "text-XML", "XML" and
// "application-XML" as an XML document, "OPAC" as OPAC XML.

#include "zoom/xml_document.h"
#include "zoom/yaz_handles.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace folium::zoom {

// What RawData delivers; the values are the variant types of the delivered value.
enum ZoomRawDataType : qint32 {
    RawDataDefault = 0,      // the record as text (as RawDataString)
    RawDataString = 8,       // the record as text (QString)
    RawDataByteArray = 8209, // the record's bytes (QByteArray, one trailing 0 more)
    RawDataPointer = 3,      // the address of the record data (qintptr)
    RawDataLength = -1,      // the record length in bytes (qint32)
};

class priMARCRecord;
class priOPACRecord;

class ZoomRecord {
public:
    ~ZoomRecord();
    ZoomRecord(const ZoomRecord&) = delete;
    ZoomRecord& operator=(const ZoomRecord&) = delete;

    QString Class() const { return QStringLiteral("ZoomRecord"); }
    // YAZ's name of the record syntax ("USmarc", "Unimarc", "XML", "OPAC", ...).
    QString GetRecordSyntax() const;
    // The record as YAZ renders it; a null text when YAZ gives none.
    QString RenderRecord() const;
    // The name of the database the record came from.
    QString Database() const;

    // A record the server could not deliver carries its diagnostic instead
    // (code 0: a record), as the connection reports its own errors.
    qint32 ErrorCode() const;
    QString ErrorMessage() const;
    QString AdditionalInfo() const;
    QString DiagnosticSet() const;

    // The raw record in the form `typ` asks for; `typ` comes back holding
    // what was delivered (RawDataDefault becomes RawDataString; a record YAZ
    // holds only as a structure always gives its address, RawDataPointer).
    // Error 111 for a value outside ZoomRawDataType.
    QVariant RawData(ZoomRawDataType& typ) const;
    // RawData with RawDataDefault: the record as text decoded from GBK.
    QVariant RawData() const;

    // A field: for UNIMARC the MARC field query (tag[$c][/start[-end]] or
    // XPath); for XML and OPAC records the XML of every node that the XPath
    // `query` selects, each followed by CR LF, with `opt` (when not empty)
    // the namespace declarations to select with, kept for later calls.
    // Error 108 for another syntax, 136 when an XML record did not parse.
    QString GetField(const QString& query, const QString& opt = QString());
    // For UNIMARC the MARC record's count; for XML and OPAC records the
    // number of elements (-1 when an XML record did not parse); otherwise -1.
    qint32 GetNumberOfFields() const;
    // A new document holding a deep copy of the record's XML (MARCXML for
    // UNIMARC, with the prefix marc bound); independent of the record.
    // Error 108 for another syntax, 136 when an XML record did not parse.
    std::unique_ptr<XmlDocument> XMLData() const;

private:
    friend class ZoomResultSet;

    ZoomRecord();
    // Keeps a clone of `record`; YAZ's own record stays with the result set.
    void AttachRecord(ZOOM_record_p* record);
    QString recordGet(const char* what) const;
    enum class Form { None, Marc, Xml, Opac };
    Form form() const;
    void MakeMarcRecord();
    void MakeXmlDocument();
    void MakeOpacRecord();
    [[noreturn]] void RaiseSyntax() const;
    void CheckXmlParsed() const;

    ZOOM_record_p* zoom_ = nullptr;
    QString syntax_;
    std::unique_ptr<priMARCRecord> marc_;
    std::unique_ptr<XmlDocument> xml_;
    std::unique_ptr<priOPACRecord> opac_;
};

}  // namespace folium::zoom
