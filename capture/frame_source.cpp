/*
 * Keeps one process-wide maker of frame sources. makeFrameSource calls it, or makes a camera
 * source when it is empty.
 */
#include "capture/frame_source.h"

#include "capture/camera_source.h"

namespace folium::capture {

namespace {

FrameSourceFactory& installed()
{
    static FrameSourceFactory factory;
    return factory;
}

}  // namespace

void setFrameSourceFactory(FrameSourceFactory factory) { installed() = std::move(factory); }

std::unique_ptr<FrameSource> makeFrameSource()
{
    if (installed())
        return installed()();
    return std::make_unique<CameraSource>();
}

// The previous maker is saved before it is replaced and is restored on destruction, so nested
// scopes unwind in order.
FrameSourceScope::FrameSourceScope(FrameSourceFactory factory) : previous_(installed())
{
    installed() = std::move(factory);
}

FrameSourceScope::~FrameSourceScope() { installed() = std::move(previous_); }

}  // namespace folium::capture
