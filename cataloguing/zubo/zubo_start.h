#pragma once
// The cataloguing program's start: it refuses a second instance, reads the
// launch line, opens the program's connection, checks the database and the
// operator, looks the operator's id up by his login name, loads his values and
// shows the main window.
//
//   ZuboStart start;
//   int code = start.Main();                 // kKeepRunning: the main window is open
//   if (code != ZuboStart::kKeepRunning) return code;
//   return app.exec();
//
// ParseCmdLine reads the launch line from the environment into the session,
// ParseLine a given line (the user id of the line too, until the database's
// replaces it); both return false when the program is to end (it has then said
// why, or started the launcher), with the exit code in exitCode().

#include "cataloguing/routines/catalogue_session.h"
#include "common/launch/session_start.h"

#include <memory>

namespace folium::zubo {

class MDI_main;

class ZuboStart : public launch::SessionStart<cat::CatalogueSession> {
public:
    ZuboStart();
    ~ZuboStart();

    // The whole start. Returns kKeepRunning when the main window is shown, or
    // the exit code when the program ends at once.
    int Main();

    MDI_main* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<MDI_main> m_main;
};

// The program name used for the single-instance lock and the start-up check.
inline constexpr char kProgramName[] = "zubo";

}  // namespace folium::zubo
