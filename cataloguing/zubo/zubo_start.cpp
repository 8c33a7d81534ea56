/*
 * Builds the cataloguing program's start on the shared session start: its options copy the launch
 * data's user id into the session. Main then parses the launch line, opens the connection, loads
 * the operator's values and shows the main window.
 */
#include "zubo_start.h"

#include "cataloguing/zubo/mdi_main.h"
#include "common/widgets/notices.h"

namespace folium::zubo {

namespace {

launch::SessionStartOptions<cat::CatalogueSession> zuboStartOptions() {
    launch::SessionStartOptions<cat::CatalogueSession> o{QString::fromLatin1(kProgramName), launch::Form::A};
    o.takeLine = [](cat::CatalogueSession& session, const launch::LaunchData& data) {
        session.userId = qint16(data.userId);
    };
    return o;
}

}  // namespace

ZuboStart::ZuboStart() : SessionStart(zuboStartOptions()) {}

ZuboStart::~ZuboStart() = default;

int ZuboStart::Main() {
    if (!ParseCmdLine()) return exitCode();
    session.barcodeStep = 1;
    if (!Open()) return exitCode();

    const Outcome<qint16> lengths = cat::LoadUserParams(*gConn, session);
    if (lengths.notice) ui::showNotice(*lengths.notice);
    // The returned length is stored even when a notice was shown, and the start goes on.
    session.barcodeLen = lengths.value;
    return showMainWindow(m_main, &MDI_main::Form_Load);
}

}  // namespace folium::zubo
