/*
 * Wraps one YAZ connection handle, created in the constructor and destroyed in the destructor.
 * Connect opens it on demand, and Search and Scan each hand their new YAZ handle to a fresh
 * wrapper that holds a shared reference back to this connection. After each YAZ call, CheckError
 * turns a nonzero error code into a component error carrying the code, message and additional
 * info. Objects exist only behind shared_ptr, which Search and Scan rely on through
 * shared_from_this.
 */
#include "zoom/connection.h"

#include "zoom/c_strings.h"
#include "zoom/option_names.h"
#include "zoom/query.h"
#include "zoom/result_set.h"
#include "zoom/scan_set.h"
#include "zoom/yaz_text.h"
#include "zoom/zoom_error.h"

#include <yaz/zoom.h>

#include <stdexcept>

namespace folium::zoom {

namespace {
constexpr const char* kConnectionClass = "Zoomconnection";
}

Zoomconnection::Zoomconnection() {
    zoom_ = ZOOM_connection_create(nullptr);
    CheckError();
}

Zoomconnection::~Zoomconnection() {
    if (zoom_) ZOOM_connection_destroy(zoom_);
}

// With the constructor private, create is the only way to get an instance, and it always yields
// the shared_ptr that shared_from_this in Search and Scan requires.
std::shared_ptr<Zoomconnection> Zoomconnection::create() {
    return std::shared_ptr<Zoomconnection>(new Zoomconnection());
}

qint32 Zoomconnection::ErrorCode() const { return ZOOM_connection_errcode(zoom_); }

QString Zoomconnection::ErrorMessage() const {
    return CopyCString(ZOOM_connection_errmsg(zoom_), -1);
}

QString Zoomconnection::AdditionalInfo() const {
    return CopyCString(ZOOM_connection_addinfo(zoom_), -1);
}

QString Zoomconnection::DiagnosticSet() const {
    return CopyCString(ZOOM_connection_diagset(zoom_), -1);
}

void Zoomconnection::CheckError() const {
    const qint32 code = ErrorCode();
    if (code != 0)
        RaiseZoomError(kConnectionClass, kErrConnection, {code, ErrorMessage(), AdditionalInfo()});
}

void Zoomconnection::Connect() {
    if (connected_) return;
    ZOOM_connection_connect(zoom_, detail::toYaz(host_).constData(), port_);
    CheckError();
    // connected_ is set only after CheckError has passed, so a failed connect leaves it false and
    // the next Search or Scan tries again.
    connected_ = true;
}

std::shared_ptr<ZoomResultSet> Zoomconnection::Search(const std::shared_ptr<ZoomQuery>& myqry) {
    if (!myqry) throw std::invalid_argument("Zoomconnection::Search: no query");
    Connect();
    ZOOM_resultset handle = ZOOM_connection_search(zoom_, myqry->QueryHandle());
    try {
        CheckError();
    } catch (...) {
        // A failed search is never handed out: its YAZ result set goes at once.
        if (handle) ZOOM_resultset_destroy(handle);
        throw;
    }
    auto set = std::shared_ptr<ZoomResultSet>(new ZoomResultSet());
    set->SetParentConnection(shared_from_this());
    set->AttachResultSet(handle);
    return set;
}

std::shared_ptr<ZoomScanSet> Zoomconnection::Scan(const QString& qry) {
    Connect();
    ZOOM_scanset handle = ZOOM_connection_scan(zoom_, detail::toYaz(qry).constData());
    try {
        CheckError();
    } catch (...) {
        if (handle) ZOOM_scanset_destroy(handle);
        throw;
    }
    auto set = std::shared_ptr<ZoomScanSet>(new ZoomScanSet());
    set->SetParentConnection(shared_from_this());
    set->AttachScanSet(handle);
    return set;
}

QString Zoomconnection::SetOption(const QString& name, const QVariant& value) {
    CheckOptionName(kConnectionClass, name);
    // The previous value is read before the new one is written, so it can be returned unchanged;
    // GetOption checks the name as well, so the name is checked twice.
    const QString previous = GetOption(name);
    ZOOM_connection_option_set(zoom_, detail::toYaz(name).constData(),
                               detail::toYaz(detail::optionValueText(value)).constData());
    CheckError();
    return previous;
}

QString Zoomconnection::GetOption(const QString& name) {
    CheckOptionName(kConnectionClass, name);
    const char* value = ZOOM_connection_option_get(zoom_, detail::toYaz(name).constData());
    CheckError();
    return CopyCString(value, -1);
}

}  // namespace folium::zoom
