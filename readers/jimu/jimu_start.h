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

#include "common/launch/program_start.h"

#include <QString>

#include <memory>

namespace folium::jimu {

class MDI_main;

inline constexpr char kProgramName[] = "jimu";

class JimuStart {
public:
    JimuStart();
    ~JimuStart();
    JimuStart(const JimuStart&) = delete;
    JimuStart& operator=(const JimuStart&) = delete;

    static constexpr int kKeepRunning = -1;

    int Main();
    // The launch line from the environment; false when the program is to end.
    bool ParseCmdLine();
    bool ParseLine(const QString& line);
    // Connection, start-up check, operator id and card length.
    bool openDatabase();

    int exitCode() const { return m_start.exitCode(); }

    JimuSession session;
    std::unique_ptr<db::Database> gConn;
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    launch::ProgramStart m_start;
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::jimu
