#pragma once
// The report centre's start: one instance, the launch line (comma form,
// without the user id) from the environment, the program's connection, the
// start-up check of the operator, his id, the two number lengths, the report
// routines, and the main window.

#include "gaxu_session.h"

#include "common/launch/session_start.h"

#include <memory>

namespace folium::gaxu {

class frm_main;

inline constexpr char kProgramName[] = "gaxu";

class GaxuStart : public launch::SessionStart<GaxuSession> {
public:
    GaxuStart();
    ~GaxuStart();

    int Main();
    frm_main* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<frm_main> m_main;
};

}  // namespace folium::gaxu
