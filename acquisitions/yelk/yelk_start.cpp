/*
 * Starts the acquisitions program. The shared small-program start parses the launch line and opens
 * the connection and operator session. If either step fails, its exit code is returned. Otherwise
 * the main window is shown, running MDIForm_Load on it.
 */
#include "yelk_start.h"

#include "common/db/database.h"

namespace folium::yelk {

YelkStart::YelkStart() : start(QString::fromLatin1(kProgramName)) {}

// The main window is released explicitly before the start object it was built from.
YelkStart::~YelkStart() { m_main.reset(); }

int YelkStart::Main() {
    // Short-circuits: Open runs only after a successful parse.
    if (!start.ParseCmdLine() || !start.Open()) return start.exitCode();
    return start.showMainWindow(m_main, &MDI_main::MDIForm_Load);
}

}  // namespace folium::yelk
