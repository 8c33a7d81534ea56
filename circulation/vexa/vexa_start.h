#pragma once
// The circulation program's start: one instance, the launch line (comma form)
// from the environment, the program's connection, the start-up check of the
// operator, his id, the two number lengths, and the main window.

#include "vexa_session.h"

#include "common/launch/program_start.h"

#include <memory>

namespace folium::db {
class Database;
}

namespace folium::vexa {

class MDI_main;

inline constexpr char kProgramName[] = "vexa";

class VexaStart {
public:
    VexaStart();
    ~VexaStart();
    VexaStart(const VexaStart&) = delete;
    VexaStart& operator=(const VexaStart&) = delete;

    static constexpr int kKeepRunning = -1;

    int Main();
    bool ParseCmdLine();
    bool ParseLine(const QString& line);
    int exitCode() const { return m_start.exitCode(); }

    VexaSession session;
    std::unique_ptr<db::Database> gConn;
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    launch::ProgramStart m_start;
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::vexa
