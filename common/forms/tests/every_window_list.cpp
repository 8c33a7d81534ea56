// The dialogs every program carries, in the every-window test: the password
// change, and the first start's library and first-operator dialogs. (The
// barcode font chooser is the dialogs seam's font dialog, no window of its own.)

#include "common/forms/frm_xgmm.h"

#include "common/firstrun/first_operator_dialog.h"
#include "common/firstrun/first_run_dialog.h"
#include "common/forms/testing/window_registry.h"

#include <QDir>

namespace folium::forms {
namespace {

using ui::testing::WindowContext;

[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("common"),
    .helpSection = QStringLiteral("main"),
    .setUp = {},
    .fixture = {},
    .windows = {
        {"frm_xgmm",
         [](WindowContext& c) -> QWidget* { return new frm_xgmm(c.connection.toString(), c.op.id, c.op.name); }},
        {"FirstRunDialog",
         [](WindowContext&) -> QWidget* {
             return new firstrun::FirstRunDialog(QDir::temp().filePath(QStringLiteral("folium.db")));
         }},
        {"FirstOperatorDialog", [](WindowContext& c) -> QWidget* { return new firstrun::FirstOperatorDialog(c.db); }},
    },
});

}  // namespace
}  // namespace folium::forms
