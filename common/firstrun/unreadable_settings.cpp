/*
 * Turns a settings read that ended Unreadable into one error box through the dialogs seam; any
 * other file state shows nothing and returns false.
 */
#include "common/firstrun/unreadable_settings.h"

#include "common/dialogs/dialogs.h"

namespace folium::firstrun {

QString unreadableSettingsText(const settings::Settings& stored) {
    return QStringLiteral("无法读取配置文件：") + stored.errorText();
}

bool tellUnreadableSettings(const settings::Settings& stored) {
    if (stored.state() != settings::FileState::Unreadable) return false;
    ui::dialogs().error(unreadableSettingsText(stored));
    return true;
}

}  // namespace folium::firstrun
