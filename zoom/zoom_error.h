#pragma once
// Errors of the Z39.50 component.
//
// Every error the component raises itself is a ZoomError. Its number is the
// component's error code moved into the interface-error range
// (code - 2147221404, so code 102 gives -2147221302), its source is
// "Quelo." followed by the raising class's name ("Quelo.Nothing" without one),
// and its description is "Unknown error code: " followed by the code.

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdexcept>

namespace folium::zoom {

// The component's error codes.
enum ZoomErrorCode : int {
    kErrQueryType = 101,         // CreateZoomQuery: the query type is not Z_PQF
    kErrConnection = 102,        // CheckError: YAZ reports an error on the connection
    kErrQuery = 103,             // the query text is empty or YAZ rejects it
    kErrNoRecord = 104,          // GetRecord: no record at that position
    kErrOptionName = 105,        // the option name is not in the list
    kErrScanField = 106,         // ZoomScanSet.GetField: unknown field name
    kErrFieldQuery = 107,         // MARC field access: the requested field is not understood
    kErrSyntax = 108,            // the record syntax has no parsed form
    kErrRawDataType = 111,       // RawData: the type is not a ZoomRawDataType
    kErrMarcStructure1 = 131,    // 131..134 and 141: broken ISO 2709 structure
    kErrMarcStructure2 = 132,
    kErrMarcStructure3 = 133,
    kErrMarcStructure4 = 134,
    kErrXmlParse = 136,          // an XML document holds a parse error
    kErrNoRecordText = 137,      // the MARC access object holds no record text
    kErrImplDefined = 139,       // an implementation-defined part that is not accepted
    kErrIndicatorCount = 140,    // rendering a data field while the indicator count is not 2
    kErrMarcStructure5 = 141,
    kErrCopy = 180,              // copying a C string or byte buffer failed
    kErrXmlUnavailable = 181,    // no XML document can be created
};

// The error number a code is raised with.
constexpr qint32 zoomErrorNumber(int code) { return qint32(qint64(code) - 2147221404LL); }

class ZoomError : public std::runtime_error {
public:
    ZoomError(qint32 number, QString description, QString source, QVariantList arguments = {});

    qint32 number() const { return number_; }
    const QString& description() const { return description_; }
    const QString& source() const { return source_; }
    // The component code behind the number (number + 2147221404).
    int code() const { return int(qint64(number_) + 2147221404LL); }
    // The arguments it was raised with (for error 102: the connection's error
    // code, message and additional information).
    const QVariantList& arguments() const { return arguments_; }

private:
    qint32 number_;
    QString description_;
    QString source_;
    QVariantList arguments_;
};

// The description RaiseZoomError composes for `code` and `arguments`; warnings
// of the MARC record access are worded the same way.
QString ZoomErrorDescription(int code, const QVariantList& arguments = {});

// Raises component error `code` on behalf of the class named `className`
// (nullptr: no object). Each argument, as text, fills the next "%s" of the
// message text; the component carries no message texts, so the description is
// always "Unknown error code: <code>".
[[noreturn]] void RaiseZoomError(const char* className, int code, const QVariantList& arguments = {});

}  // namespace folium::zoom
