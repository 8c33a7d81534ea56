/*
 * Holds a clone of one YAZ record and, chosen by its syntax string, one parsed form: a
 * priMARCRecord, an XmlDocument or a priOPACRecord. AttachRecord clears the old state, clones the
 * record, reads the syntax and builds the matching form. Later calls dispatch on form(), which is
 * recomputed from syntax_, so the member they use was built for that syntax. Diagnostics and raw
 * data are read from the clone on each call.
 */
#include "zoom/record.h"

#include "zoom/c_strings.h"
#include "zoom/marc_record.h"
#include "zoom/opac_record.h"
#include "zoom/record_xml.h"
#include "zoom/xml_text.h"
#include "zoom/zoom_error.h"

#include <yaz/proto.h>
#include <yaz/zoom.h>

namespace folium::zoom {

namespace {
constexpr const char* kRecordClass = "ZoomRecord";
}

ZoomRecord::ZoomRecord() = default;

ZoomRecord::~ZoomRecord() {
    if (zoom_) ZOOM_record_destroy(zoom_);
}

// The old clone and all parsed forms are dropped first, so reattaching never keeps a form from an
// earlier syntax. syntax_ must be set before form() is called, because form() reads it.
void ZoomRecord::AttachRecord(ZOOM_record_p* record) {
    if (zoom_) {
        ZOOM_record_destroy(zoom_);
        zoom_ = nullptr;
    }
    marc_.reset();
    xml_.reset();
    opac_.reset();
    zoom_ = ZOOM_record_clone(record);
    syntax_ = GetRecordSyntax();
    switch (form()) {
    case Form::Marc: MakeMarcRecord(); break;
    case Form::Xml: MakeXmlDocument(); break;
    case Form::Opac: MakeOpacRecord(); break;
    case Form::None: break;
    }
}

// The comparison is exact, so "USmarc" or "unimarc" map to None. GetField and XMLData then raise,
// and GetNumberOfFields gives -1.
ZoomRecord::Form ZoomRecord::form() const {
    if (syntax_ == QLatin1String("Unimarc")) return Form::Marc;
    if (syntax_ == QLatin1String("text-XML") || syntax_ == QLatin1String("XML") ||
        syntax_ == QLatin1String("application-XML"))
        return Form::Xml;
    if (syntax_ == QLatin1String("OPAC")) return Form::Opac;
    return Form::None;
}

// Any std::exception from parsing the text is swallowed, and the record is reset with empty text.
// Fetching continues.
void ZoomRecord::MakeMarcRecord() {
    marc_ = std::make_unique<priMARCRecord>();
    // A malformed record does not stop the fetch: it is left without record text.
    try {
        marc_->SetMarc(RawData().toString());
    } catch (const std::exception&) {
        marc_->SetMarc(QString());
    }
}

// Null data or a length of zero or less loads empty bytes. A parse error is kept in the document's
// parseError and raised only later, by CheckXmlParsed.
void ZoomRecord::MakeXmlDocument() {
    xml_ = std::make_unique<XmlDocument>();
    int length = 0;
    const char* data = ZOOM_record_get(zoom_, "raw", &length);
    const QByteArray bytes = data && length > 0 ? QByteArray(data, length) : QByteArray();
    detail::LoadRecordXml(*xml_, bytes);  // a parse error stays with the record
}

void ZoomRecord::MakeOpacRecord() {
    opac_ = std::make_unique<priOPACRecord>();
    int length = 0;
    // Only an OPAC external is rendered. Otherwise opac_ exists with an empty document, so OPAC
    // queries simply find nothing.
    const auto* external = reinterpret_cast<const Z_External*>(ZOOM_record_get(zoom_, "ext", &length));
    if (external && external->which == Z_External_OPAC) opac_->SetRecordAddress(external->u.opac);
}

void ZoomRecord::RaiseSyntax() const { RaiseZoomError(kRecordClass, kErrSyntax, {syntax_}); }

// Raises error 136 with the stored code, line, position and reason when the XML record failed to
// parse.
void ZoomRecord::CheckXmlParsed() const {
    const XmlParseError& e = xml_->parseError();
    if (e.errorCode != 0)
        RaiseZoomError(kRecordClass, kErrXmlParse, {e.errorCode, e.line, e.linepos, e.reason});
}

// RaiseSyntax never returns, so `document` is non-null after the switch. UNIMARC records ignore
// `opt`. When no node matches, the result is empty.
QString ZoomRecord::GetField(const QString& query, const QString& opt) {
    XmlDocument* document = nullptr;
    switch (form()) {
    case Form::Marc: return marc_->GetField(query);
    case Form::Xml:
        CheckXmlParsed();
        document = xml_.get();
        break;
    case Form::Opac:
        // The record's own document: a namespace setting stays for later calls.
        document = &opac_->OPAC_DOM();
        break;
    case Form::None: RaiseSyntax();
    }
    if (!opt.isEmpty()) document->setSelectionNamespaces(opt);
    QString result;
    for (const XmlNode& node : document->selectNodes(query)) result += node.xml() + QStringLiteral("\r\n");
    return result;
}

qint32 ZoomRecord::GetNumberOfFields() const {
    switch (form()) {
    case Form::Marc: return marc_->GetNumberOfFields();
    case Form::Xml:
        if (xml_->parseError().errorCode != 0) return -1;
        return qint32(xml_->selectNodes(QStringLiteral("//*")).size());
    case Form::Opac: return qint32(opac_->OPAC_DOM().selectNodes(QStringLiteral("//*")).size());
    case Form::None: break;
    }
    return -1;
}

// MARC and OPAC copies get the MARC namespaces, and XML copies get the source's namespaces. A
// source without a root element yields an empty document.
std::unique_ptr<XmlDocument> ZoomRecord::XMLData() const {
    auto document = std::make_unique<XmlDocument>();
    const XmlDocument* source = nullptr;
    switch (form()) {
    case Form::Marc:
        document->setSelectionNamespaces(kMarcSelectionNamespaces);
        source = &marc_->MARC_DOM();
        break;
    case Form::Xml:
        CheckXmlParsed();
        document->setSelectionNamespaces(xml_->selectionNamespaces());
        source = xml_.get();
        break;
    case Form::Opac:
        document->setSelectionNamespaces(kMarcSelectionNamespaces);
        source = &opac_->OPAC_DOM();
        break;
    case Form::None: RaiseSyntax();
    }
    if (source->hasDocumentElement()) document->setDocumentElementCopy(source->documentElement());
    return document;
}

// The length output is not used; only the text is copied.
QString ZoomRecord::recordGet(const char* what) const {
    int length = 0;
    return CopyCString(ZOOM_record_get(zoom_, what, &length), -1);
}

QString ZoomRecord::GetRecordSyntax() const { return recordGet("syntax"); }

QString ZoomRecord::Database() const { return recordGet("database"); }

namespace {

struct RecordDiagnostic {
    int code = 0;
    const char* message = nullptr;
    const char* additional = nullptr;
    const char* set = nullptr;
};

// A null record yields code 0 and null strings. Each accessor asks YAZ again.
RecordDiagnostic diagnosticOf(ZOOM_record_p* record) {
    RecordDiagnostic d;
    if (record) d.code = ZOOM_record_error(record, &d.message, &d.additional, &d.set);
    return d;
}

}  // namespace

qint32 ZoomRecord::ErrorCode() const { return diagnosticOf(zoom_).code; }
QString ZoomRecord::ErrorMessage() const { return CopyCString(diagnosticOf(zoom_).message, -1); }
QString ZoomRecord::AdditionalInfo() const { return CopyCString(diagnosticOf(zoom_).additional, -1); }
QString ZoomRecord::DiagnosticSet() const { return CopyCString(diagnosticOf(zoom_).set, -1); }

// Without YAZ text, an OPAC record falls back to its own document's XML.
QString ZoomRecord::RenderRecord() const {
    int length = 0;
    const char* text = ZOOM_record_get(zoom_, "render", &length);
    if (!text) return opac_ ? opac_->OPAC_DOM().xml() : QString();
    return CopyCString(text, length);
}

// RawDataLength returns the length before the -1 test, so a structure-only record reports -1. For
// example, RawDataByteArray with length 10 returns CopyBytes(data, 10). Any other value of `typ`
// reaches default and raises error 111.
QVariant ZoomRecord::RawData(ZoomRawDataType& typ) const {
    int length = 0;
    const char* data = ZOOM_record_get(zoom_, "raw", &length);
    if (typ == RawDataLength) return QVariant(qint32(length));
    if (length == -1) {
        // YAZ holds this record only as a decoded structure.
        typ = RawDataPointer;
        return QVariant::fromValue(qintptr(data));
    }
    switch (typ) {
    case RawDataDefault:
    case RawDataString:
        typ = RawDataString;
        return QVariant(CopyCString(data, length));
    case RawDataByteArray:
        return QVariant(CopyBytes(data, length));
    case RawDataPointer:
        return QVariant::fromValue(qintptr(data));
    default:
        RaiseZoomError("ZoomRecord", kErrRawDataType, {qint32(typ)});
    }
}

QVariant ZoomRecord::RawData() const {
    ZoomRawDataType typ = RawDataDefault;
    return RawData(typ);
}

}  // namespace folium::zoom
