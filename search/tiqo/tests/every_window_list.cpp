// The search program's window in the every-window test, made as the start makes it.

#include "search/tiqo/frm_yjts.h"

#include "common/db/database.h"
#include "common/forms/testing/window_registry.h"

namespace folium::tiqo {
namespace {

[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("tiqo"),
    .setUp = {},
    .fixture = {},
    .windows = {
        {"frm_yjts", [](ui::testing::WindowContext& c) -> QWidget* { return new frm_yjts(c.db); }},
    },
});

}  // namespace
}  // namespace folium::tiqo
