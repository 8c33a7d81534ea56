#pragma once
// A stand-alone set of ZOOM options (private to the component: nothing in it
// makes one; connections are created without an options set). Its members do
// not check option names.

#include "zoom/yaz_handles.h"

#include <QString>

namespace folium::zoom {

class ZoomOptions {
public:
    ZoomOptions();
    ~ZoomOptions();
    ZoomOptions(const ZoomOptions&) = delete;
    ZoomOptions& operator=(const ZoomOptions&) = delete;

    QString GetOption(const QString& name) const;
    // Returns the previous value ("" when unset).
    QString SetOption(const QString& name, const QString& value);
    QString Class() const { return QStringLiteral("ZoomOptions"); }

    ZOOM_options_p* OptionsHandle() const { return zoom_; }

private:
    ZOOM_options_p* zoom_;
};

}  // namespace folium::zoom
