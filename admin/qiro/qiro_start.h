#pragma once
// The administration program's start: one instance, the launch line (comma
// form) from the environment, the program's connection with the database
// upgraded, the check that the line's operator exists, is in use and holds the
// qiro right, his id, and the main window.

#include "qiro_session.h"

#include "common/launch/program_start.h"

#include <memory>

namespace folium::db {
class Database;
}

namespace folium::qiro {

class MDI_main;

inline constexpr char kProgramName[] = "qiro";

class QiroStart {
public:
    QiroStart();
    ~QiroStart();
    QiroStart(const QiroStart&) = delete;
    QiroStart& operator=(const QiroStart&) = delete;

    static constexpr int kKeepRunning = -1;

    int Main();
    bool ParseCmdLine();
    bool ParseLine(const QString& line);
    int exitCode() const { return m_start.exitCode(); }

    QiroSession session;
    std::unique_ptr<db::Database> gConn;
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    launch::ProgramStart m_start;
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::qiro
