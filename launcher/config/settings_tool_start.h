#pragma once
// Start-up of the settings tool: one instance per user, then its form.

#include "frm_set.h"

#include <memory>

namespace folium::platform { class SingleInstance; }

namespace folium::launcher {

// Takes the settings tool's single-instance guard into `guard` and returns its
// form, not yet shown; when another settings tool runs, says so and returns nullptr.
std::unique_ptr<frm_set> openSettingsTool(std::unique_ptr<platform::SingleInstance>& guard);

}  // namespace folium::launcher
