#pragma once
// The circulation program's start: one instance, the launch line (comma form)
// from the environment, the program's connection, the start-up check of the
// operator, his id, the two number lengths, and the main window.

#include "vexa_session.h"

#include "common/launch/session_start.h"

#include <memory>

namespace folium::vexa {

class MDI_main;

inline constexpr char kProgramName[] = "vexa";

class VexaStart : public launch::SessionStart<VexaSession> {
public:
    VexaStart();
    ~VexaStart();

    int Main();
    MDI_main* mainWindow() const { return m_main.get(); }

private:
    std::unique_ptr<MDI_main> m_main;
};

}  // namespace folium::vexa
