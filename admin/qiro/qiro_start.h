#pragma once
// The administration program's start: one instance, the launch line (comma
// form) from the environment, the program's connection with the database
// upgraded, the check that the line's operator exists, is in use and holds the
// qiro right, his id, and the main window.

#include "qiro_session.h"

#include "common/launch/session_start.h"

#include <memory>

namespace folium::qiro {

class MDI_main;

inline constexpr char kProgramName[] = "qiro";

class QiroStart : public launch::SessionStart<QiroSession> {
public:
    QiroStart();
    ~QiroStart();

    int Main();
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::qiro
