// The capture control's windows in the every-window test, over a test camera:
// the control itself and its video source and video format dialogs.

#include "capture/camlet_ctrl.h"
#include "capture/capture_dialogs.h"
#include "capture/frame_source.h"
#include "capture/test_source.h"

#include "common/forms/testing/window_registry.h"

#include <memory>

namespace folium::capture {
namespace {

using ui::testing::WindowContext;

[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("encrypt"),
    .setUp = [] { setFrameSourceFactory([] { return std::make_unique<TestSource>(); }); },
    .fixture = {},
    .windows = {
        {"CCamletCtrl", [](WindowContext&) -> QWidget* { return new CCamletCtrl(); }},
        ui::testing::modalWindow("videoSourceDialog",
                                 [](WindowContext&) {
                                     TestSource source;
                                     runSourceDialog(source, nullptr);
                                 }),
        ui::testing::modalWindow("videoFormatDialog",
                                 [](WindowContext&) {
                                     TestSource source;
                                     runFormatDialog(source, nullptr);
                                 }),
    },
});

}  // namespace
}  // namespace folium::capture
