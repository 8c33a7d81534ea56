#pragma once
// The reader program's start: it refuses a second instance, reads the comma
// launch line from the environment, opens the program's connection, checks
// the database and the operator, reads the card length and shows the main window.
//
//   JimuStart start;
//   int code = start.Main();        // kKeepRunning: the main window is open
//   if (code != JimuStart::kKeepRunning) return code;
//   return app.exec();

#include "jimu_session.h"

#include "common/launch/session_start.h"

#include <memory>

namespace folium::jimu {

class MDI_main;

inline constexpr char kProgramName[] = "jimu";

class JimuStart : public launch::SessionStart<JimuSession> {
public:
    JimuStart();
    ~JimuStart();

    int Main();
    // Connection, start-up check, operator id and card length.
    bool openDatabase() { return Open(); }

    MDI_main* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::jimu
