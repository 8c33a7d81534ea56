/*
 * Wraps a YAZ scan set for one scan, built like the result set: Zoomconnection sets the parent,
 * then attaches the handle, and each accessor calls YAZ and then the parent's CheckError. GetTerm
 * and GetField both go through the private term(), which returns the term text and writes its
 * occurrence count; GetField then picks one of those by field name or answers with an empty
 * string.
 */
#include "zoom/scan_set.h"

#include "zoom/c_strings.h"
#include "zoom/connection.h"
#include "zoom/option_names.h"
#include "zoom/yaz_count.h"
#include "zoom/yaz_text.h"
#include "zoom/zoom_error.h"

#include <yaz/zoom.h>

namespace folium::zoom {

namespace {
constexpr const char* kScanSetClass = "ZoomScanSet";
}

ZoomScanSet::~ZoomScanSet() {
    // The YAZ scan set goes first, then the connection reference. An error the
    // connection might report at this point has nobody to go to and is left
    // for the connection's next call.
    if (zoom_) ZOOM_scanset_destroy(zoom_);
}

void ZoomScanSet::SetParentConnection(std::shared_ptr<Zoomconnection> parent) {
    parent_ = std::move(parent);
}

// Replacing a handle runs the parent's check, so SetParentConnection has to come first.
void ZoomScanSet::AttachScanSet(ZOOM_scanset_p* handle) {
    if (zoom_) {
        ZOOM_scanset_destroy(zoom_);
        zoom_ = nullptr;
        parent_->CheckError();
    }
    zoom_ = handle;
}

qint32 ZoomScanSet::GetSize() {
    const size_t size = ZOOM_scanset_size(zoom_);
    parent_->CheckError();
    return detail::toInt32(size);
}

QString ZoomScanSet::term(qint32 which, qint32* occurrences) {
    size_t occ = 0;
    size_t len = 0;
    // A negative position turns into a huge size_t, where YAZ has no term; the text then comes
    // back as "" through CopyCString.
    const char* text = ZOOM_scanset_term(zoom_, size_t(which), &occ, &len);
    parent_->CheckError();
    *occurrences = detail::toInt32(occ);
    // The term runs to its first zero byte; YAZ's length is not used.
    return CopyCString(text, -1);
}

QString ZoomScanSet::GetTerm(qint32 which) {
    qint32 occurrences = 0;
    return term(which, &occurrences);
}

QVariant ZoomScanSet::GetField(qint32 which, const QString& FIELD) {
    qint32 occurrences = 0;
    // The term is fetched before the field name is looked at, so even an unknown name costs a YAZ
    // call and a connection check before error 106.
    const QString text = term(which, &occurrences);
    if (FIELD == QLatin1String("freq")) return QVariant(occurrences);
    if (FIELD == QLatin1String("display")) return QVariant(text);
    // These three names are accepted but always give an empty string.
    if (FIELD == QLatin1String("attrs") || FIELD == QLatin1String("alt") ||
        FIELD == QLatin1String("other"))
        return QVariant(QString(""));
    RaiseZoomError(kScanSetClass, kErrScanField, {FIELD});
}

QString ZoomScanSet::GetOption(const QString& name) {
    CheckOptionName(kScanSetClass, name);
    const char* value = ZOOM_scanset_option_get(zoom_, detail::toYaz(name).constData());
    parent_->CheckError();
    return CopyCString(value, -1);
}

QString ZoomScanSet::SetOption(const QString& name, const QVariant& value) {
    CheckOptionName(kScanSetClass, name);
    // The old value is read first so it can be returned; GetOption also repeats the name check.
    const QString previous = GetOption(name);
    ZOOM_scanset_option_set(zoom_, detail::toYaz(name).constData(),
                            detail::toYaz(detail::optionValueText(value)).constData());
    parent_->CheckError();
    return previous;
}

qint32 ZoomScanSet::ErrorCode() const { return parent_->ErrorCode(); }
QString ZoomScanSet::ErrorMessage() const { return parent_->ErrorMessage(); }
QString ZoomScanSet::AdditionalInfo() const { return parent_->AdditionalInfo(); }

}  // namespace folium::zoom
