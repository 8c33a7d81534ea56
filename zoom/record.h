#pragma once
// One record fetched from a Z39.50 server, made by ZoomResultSet::GetRecord.
// It keeps its own copy of YAZ's record and needs neither the result set nor
// the connection once fetched.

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

    // The raw record in the form `typ` asks for; `typ` comes back holding
    // what was delivered (RawDataDefault becomes RawDataString; a record YAZ
    // holds only as a structure always gives its address, RawDataPointer).
    // Error 111 for a value outside ZoomRawDataType.
    QVariant RawData(ZoomRawDataType& typ) const;
    // RawData with RawDataDefault: the record as text decoded from GBK.
    QVariant RawData() const;

private:
    friend class ZoomResultSet;

    ZoomRecord() = default;
    // Keeps a clone of `record`; YAZ's own record stays with the result set.
    void AttachRecord(ZOOM_record_p* record);
    QString recordGet(const char* what) const;

    ZOOM_record_p* zoom_ = nullptr;
};

}  // namespace folium::zoom
