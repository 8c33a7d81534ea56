/*
 * Keeps the single-instance guard in the caller's pointer so it lasts as long as the caller holds
 * it.
 */
#include "settings_tool_start.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/single_instance.h"

namespace folium::launcher {

std::unique_ptr<frm_set> openSettingsTool(std::unique_ptr<platform::SingleInstance>& guard) {
    guard = std::make_unique<platform::SingleInstance>(QStringLiteral("config"));
    if (guard->alreadyRunning()) {
        // Dropped before the message, so a refused start leaves the caller with no guard.
        guard.reset();
        ui::dialogs().info(QStringLiteral("系统配置工具已经运行!"));
        return nullptr;
    }
    return std::make_unique<frm_set>();
}

}  // namespace folium::launcher
