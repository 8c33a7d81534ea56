#pragma once
// A settings file that is there but may not be read (his own file whose mode
// shuts him out, the staff group's file, a folder he may not enter), told the
// same way by every program that starts on this machine's settings — the
// launcher, the settings tool and the first start — as the help's 常见故障
// lists it: "无法读取配置文件：" and the reason, in an error box (nothing can
// start without the settings).
//
//   const settings::Settings stored = settings::Settings::read();
//   if (firstrun::tellUnreadableSettings(stored)) return 1;

#include "common/settings/store.h"

#include <QString>

namespace folium::firstrun {

// "无法读取配置文件：" and the reason the settings give.
QString unreadableSettingsText(const settings::Settings& stored);

// Tells it through the dialogs seam when `stored` could not be read; true then.
bool tellUnreadableSettings(const settings::Settings& stored);

}  // namespace folium::firstrun
