#pragma once
// The report centre's start: one instance, the launch line (comma form,
// without the user id) from the environment, the program's connection, the
// start-up check of the operator, his id, the two number lengths, the report
// routines, and the main window.

#include "gaxu_session.h"

#include "common/launch/program_start.h"

#include <memory>

namespace folium::db {
class Database;
}

namespace folium::gaxu {

class frm_main;

inline constexpr char kProgramName[] = "gaxu";

class GaxuStart {
public:
    GaxuStart();
    ~GaxuStart();
    GaxuStart(const GaxuStart&) = delete;
    GaxuStart& operator=(const GaxuStart&) = delete;

    static constexpr int kKeepRunning = -1;

    int Main();
    bool ParseCmdLine();
    bool ParseLine(const QString& line);
    int exitCode() const { return m_start.exitCode(); }

    GaxuSession session;
    std::unique_ptr<db::Database> gConn;
    frm_main* mainWindow() const { return m_main.get(); }

private:
    launch::ProgramStart m_start;
    std::unique_ptr<frm_main> m_main;
};

}  // namespace folium::gaxu
