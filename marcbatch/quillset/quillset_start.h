#pragma once
// The MARC tools' start: the launch line (comma form) from the environment,
// the program's connection with the database upgraded, the line's operator
// checked and his id looked up, and the main window. A second instance is
// allowed: each start runs on its own.

#include "quillset_session.h"

#include "common/launch/program_start.h"

#include <memory>

namespace folium::db {
class Database;
}

namespace folium::quillset {

class MDI_main;

inline constexpr char kProgramName[] = "quillset";

class QuillsetStart {
public:
    QuillsetStart();
    ~QuillsetStart();
    QuillsetStart(const QuillsetStart&) = delete;
    QuillsetStart& operator=(const QuillsetStart&) = delete;

    static constexpr int kKeepRunning = -1;

    int Main();
    bool ParseLine(const QString& line);
    int exitCode() const { return m_start.exitCode(); }

    QuillsetSession session;
    std::unique_ptr<db::Database> gConn;
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    launch::ProgramStart m_start;
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::quillset
