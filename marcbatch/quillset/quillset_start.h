#pragma once
// The MARC tools' start: the launch line (comma form) from the environment,
// the program's connection with the database upgraded, the line's operator
// checked and his id looked up, and the main window. A second instance is
// allowed: each start runs on its own.

#include "quillset_session.h"

#include "common/launch/session_start.h"

#include <memory>

namespace folium::quillset {

class MDI_main;

inline constexpr char kProgramName[] = "quillset";

class QuillsetStart : public launch::SessionStart<QuillsetSession> {
public:
    QuillsetStart();
    ~QuillsetStart();

    int Main();
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::quillset
