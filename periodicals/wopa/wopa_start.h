#pragma once
// The periodicals program's start: the small programs' start (one copy, the
// launch line, the connection, the operator), the routine upd_qksl, and the
// main window.

#include "common/launch/small_program_start.h"

#include <memory>

namespace folium::wopa {

class frm_MDI;

inline constexpr char kProgramName[] = "wopa";

class WopaStart {
public:
    WopaStart();
    ~WopaStart();
    WopaStart(const WopaStart&) = delete;
    WopaStart& operator=(const WopaStart&) = delete;

    static constexpr int kKeepRunning = launch::kKeepRunning;

    // kKeepRunning once the main window is shown; else the code to end with.
    int Main();
    // The steps after reading the line (tests hand the line in themselves).
    int openAndShow();

    launch::SmallProgramStart start;
    frm_MDI* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<frm_MDI> m_main;
};

}  // namespace folium::wopa
