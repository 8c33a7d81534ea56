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

#include "cataloguing/routines/catalogue_session.h"
#include "common/launch/program_start.h"

#include <QString>

#include <memory>

namespace folium::db {
class Database;
}

namespace folium::zubo {

class MDI_main;

class ZuboStart {
public:
    ZuboStart();
    ~ZuboStart();
    ZuboStart(const ZuboStart&) = delete;
    ZuboStart& operator=(const ZuboStart&) = delete;

    static constexpr int kKeepRunning = -1;

    // The whole start. Returns kKeepRunning when the main window is shown, or
    // the exit code when the program ends at once.
    int Main();

    // Reads the launch line from the environment into the session. Returns
    // false when the program is to end (it has then said why, or started the
    // launcher); the exit code is in exitCode().
    bool ParseCmdLine();
    // The same for a given line (what ParseCmdLine reads from the environment).
    bool ParseLine(const QString& line);

    int exitCode() const { return m_start.exitCode(); }

    // The values of the run and the program's connection.
    cat::CatalogueSession session;
    std::unique_ptr<db::Database> gConn;

    MDI_main* mainWindow() const { return m_main.get(); }

private:
    launch::ProgramStart m_start;
    std::unique_ptr<MDI_main> m_main;
};

// The program name used for the single-instance lock and the start-up check.
inline constexpr char kProgramName[] = "zubo";

}  // namespace folium::zubo
