/*
 * Starts the MARC tools: options named by kProgramName that allow several instances, then the
 * launch line is parsed, the database is opened, and MDI_main is shown after its Form_Load.
 */
#include "quillset_start.h"

#include "mdi_main.h"

namespace folium::quillset {

namespace {

launch::SessionStartOptions<QuillsetSession> quillsetStartOptions() {
    launch::SessionStartOptions<QuillsetSession> o{QString::fromLatin1(kProgramName)};
    o.oneInstance = false;
    return o;
}

}  // namespace

QuillsetStart::QuillsetStart() : SessionStart(quillsetStartOptions()) {}

QuillsetStart::~QuillsetStart() = default;

int QuillsetStart::Main() {
    if (!ParseCmdLine() || !Open()) return exitCode();
    return showMainWindow(m_main, &MDI_main::Form_Load);
}

}  // namespace folium::quillset
