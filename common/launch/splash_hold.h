#pragma once
// Holding the splash window for a fixed time while the window system stays served.

#include <functional>

namespace folium::launch {

// Runs `serve` repeatedly until `milliseconds` have passed on the clock seam,
// measured as elapsed date and time (so a hold across midnight still ends on
// time). The default `serve` processes pending window events and sleeps briefly.
void holdFor(int milliseconds, const std::function<void()>& serve = {});

}  // namespace folium::launch
