#include "zoom/record.h"

#include "zoom/c_strings.h"
#include "zoom/zoom_error.h"

#include <yaz/zoom.h>

namespace folium::zoom {

ZoomRecord::~ZoomRecord() {
    if (zoom_) ZOOM_record_destroy(zoom_);
}

void ZoomRecord::AttachRecord(ZOOM_record_p* record) {
    if (zoom_) {
        ZOOM_record_destroy(zoom_);
        zoom_ = nullptr;
    }
    zoom_ = ZOOM_record_clone(record);
}

QString ZoomRecord::recordGet(const char* what) const {
    int length = 0;
    return CopyCString(ZOOM_record_get(zoom_, what, &length), -1);
}

QString ZoomRecord::GetRecordSyntax() const { return recordGet("syntax"); }

QString ZoomRecord::Database() const { return recordGet("database"); }

QString ZoomRecord::RenderRecord() const {
    int length = 0;
    const char* text = ZOOM_record_get(zoom_, "render", &length);
    if (!text) return QString();
    return CopyCString(text, length);
}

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
