/*
 * Wraps a YAZ result set for one search. Zoomconnection builds it, sets its parent with
 * SetParentConnection and then its handle with AttachResultSet. Every later call goes to YAZ on
 * that handle and then to the parent's CheckError, so a connection error surfaces right after the
 * call that caused it. The error accessors only forward to the parent.
 */
#include "zoom/result_set.h"

#include "zoom/c_strings.h"
#include "zoom/connection.h"
#include "zoom/option_names.h"
#include "zoom/record.h"
#include "zoom/yaz_count.h"
#include "zoom/yaz_text.h"
#include "zoom/zoom_error.h"

#include <yaz/zoom.h>

namespace folium::zoom {

namespace {
constexpr const char* kResultSetClass = "ZoomResultSet";
}

ZoomResultSet::~ZoomResultSet() {
    // The YAZ result set goes first; the connection reference is dropped after.
    if (zoom_) ZOOM_resultset_destroy(zoom_);
}

void ZoomResultSet::SetParentConnection(std::shared_ptr<Zoomconnection> parent) {
    parent_ = std::move(parent);
}

// A second attach destroys the earlier handle and then runs the parent's error check, so the
// parent must already be set.
void ZoomResultSet::AttachResultSet(ZOOM_resultset_p* handle) {
    if (zoom_) {
        ZOOM_resultset_destroy(zoom_);
        zoom_ = nullptr;
        parent_->CheckError();
    }
    zoom_ = handle;
}

QString ZoomResultSet::AdditionalInfo() const { return parent_->AdditionalInfo(); }
qint32 ZoomResultSet::ErrorCode() const { return parent_->ErrorCode(); }
QString ZoomResultSet::ErrorMessage() const { return parent_->ErrorMessage(); }

std::shared_ptr<ZoomRecord> ZoomResultSet::GetRecord(qint32 which) {
    // A negative position becomes a huge one, for which YAZ has no record.
    ZOOM_record record = ZOOM_resultset_record(zoom_, size_t(which));
    // The connection's check runs before the null test, so a connection error is raised ahead of
    // error 104.
    parent_->CheckError();
    if (!record) RaiseZoomError(kResultSetClass, kErrNoRecord, {which});
    auto result = std::shared_ptr<ZoomRecord>(new ZoomRecord());
    result->AttachRecord(record);
    return result;
}

qint32 ZoomResultSet::GetSize() {
    const size_t size = ZOOM_resultset_size(zoom_);
    parent_->CheckError();
    return detail::toInt32(size);
}

QString ZoomResultSet::SetOption(const QString& name, const QVariant& value) {
    CheckOptionName(kResultSetClass, name);
    // The old value is read before the set so it can be returned; GetOption also repeats the name
    // check.
    const QString previous = GetOption(name);
    ZOOM_resultset_option_set(zoom_, detail::toYaz(name).constData(),
                              detail::toYaz(detail::optionValueText(value)).constData());
    parent_->CheckError();
    return previous;
}

QString ZoomResultSet::GetOption(const QString& name) {
    CheckOptionName(kResultSetClass, name);
    const char* value = ZOOM_resultset_option_get(zoom_, detail::toYaz(name).constData());
    parent_->CheckError();
    // With length -1 the copy runs to the first zero byte, and a null from YAZ becomes "".
    return CopyCString(value, -1);
}

}  // namespace folium::zoom
