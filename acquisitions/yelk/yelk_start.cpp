#include "yelk_start.h"

#include "common/db/database.h"

namespace folium::yelk {

YelkStart::YelkStart() : start(QString::fromLatin1(kProgramName)) {}

YelkStart::~YelkStart() { m_main.reset(); }

int YelkStart::Main() {
    if (!start.ParseCmdLine() || !start.Open()) return start.exitCode();
    m_main = std::make_unique<MDI_main>(start.session, *start.gConn);
    m_main->MDIForm_Load();
    launch::showOnWholeScreen(*m_main);
    return kKeepRunning;
}

}  // namespace folium::yelk
