/*
 * Wraps one YAZ ZOOM options set, created in the constructor and destroyed in the destructor.
 * Names and values pass through detail::toYaz on every call.
 */
#include "zoom/options.h"

#include "zoom/c_strings.h"
#include "zoom/yaz_text.h"

#include <yaz/zoom.h>

namespace folium::zoom {

ZoomOptions::ZoomOptions() : zoom_(ZOOM_options_create()) {}

ZoomOptions::~ZoomOptions() { ZOOM_options_destroy(zoom_); }

QString ZoomOptions::GetOption(const QString& name) const {
    return CopyCString(ZOOM_options_get(zoom_, detail::toYaz(name).constData()), -1);
}

// The old value is read before the set, because afterwards it would be gone.
QString ZoomOptions::SetOption(const QString& name, const QString& value) {
    const QString previous = GetOption(name);
    ZOOM_options_set(zoom_, detail::toYaz(name).constData(), detail::toYaz(value).constData());
    return previous;
}

}  // namespace folium::zoom
