// For programs with a GUI: route platform::starter().openExternal through
// QDesktopServices instead of "xdg-open". Header only, so folium_platform
// itself stays free of Qt Gui; include it where Qt6::Gui is linked and call
// platform::useDesktopServices() once in main().
#pragma once

#include "common/platform/starter.h"

#include <QDesktopServices>

namespace folium::platform {

inline void useDesktopServices()
{
    setDesktopOpener([](const QUrl& target) { return desktopHasHandler(target) && QDesktopServices::openUrl(target); });
}

}  // namespace folium::platform
