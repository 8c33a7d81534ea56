#pragma once
// Start-up of the server utility: one instance per user, then its form.

#include "kelvra.h"

#include <memory>

namespace folium::platform { class SingleInstance; }

namespace folium::launcher {

// Takes the utility's single-instance guard into `guard` and returns its form,
// not yet shown; when another one runs, says so and returns nullptr.
std::unique_ptr<kelvra> openServerUtility(std::unique_ptr<platform::SingleInstance>& guard);

}  // namespace folium::launcher
