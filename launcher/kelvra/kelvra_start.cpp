/*
 * Checks a guard named "kelvra" for a running copy; if one runs, the guard is dropped, the
 * operator told and nullptr returned, otherwise the guard stays with the caller.
 */
#include "kelvra_start.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/single_instance.h"

namespace folium::launcher {

std::unique_ptr<kelvra> openServerUtility(std::unique_ptr<platform::SingleInstance>& guard) {
    guard = std::make_unique<platform::SingleInstance>(QStringLiteral("kelvra"));
    if (guard->alreadyRunning()) {
        guard.reset();
        ui::dialogs().info(QStringLiteral("数据库配置工具已经运行!"));
        return nullptr;
    }
    return std::make_unique<kelvra>();
}

}  // namespace folium::launcher
