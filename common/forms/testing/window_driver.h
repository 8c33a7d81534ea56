#pragma once
// Drives one registered window as an operator who tries everything once: opens
// it, triggers each enabled action of its menus, context menus and toolbars and
// presses each enabled button, one after the other, then closes it. A window a
// command opens modally is closed again (its own commands are driven as a
// window of its own); when a command closes the window under test, a new one
// is opened for the commands still to come. Each step is reported
// ("STEP <what>") before it runs, so that a crash names it; each fault as
// "FAIL <what>": an exception out of a command, a message box or file dialog
// that bypasses the dialogs seam, a window that does not close, a window left
// open at the end, a window (the one driven or one a command opened) that
// does not fit the screen or opens over its program's menu bar or toolbar, or
// has controls over each other, or where F1 opens no help that can be closed.

#include "common/forms/testing/child_process.h"
#include "common/forms/testing/window_registry.h"

namespace folium::ui::testing {

// `mainWindow`, when given, makes the program's main window: unless it is
// `entry` itself, it is shown over the whole screen first and `entry` opens
// over it. Every window shown while it is shown must lie below its menu bar
// and toolbar. Returns the number of faults.
int driveWindow(const WindowEntry& entry, WindowContext& context, const ChildReport& report,
                const WindowEntry* mainWindow = nullptr);

}  // namespace folium::ui::testing
