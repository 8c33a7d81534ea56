// The MARC tools' windows in the every-window test: the main window, the
// MARC file editor in both modes, and the split and merge windows.

#include "marcbatch/quillset/frm_exprtcat.h"
#include "marcbatch/quillset/frm_fileincise.h"
#include "marcbatch/quillset/frm_mrcedit.h"
#include "marcbatch/quillset/frm_mrctools.h"
#include "marcbatch/quillset/frm_mrcunite.h"
#include "marcbatch/quillset/frm_out.h"
#include "marcbatch/quillset/frm_taoluwh.h"
#include "marcbatch/quillset/mdi_main.h"
#include "marcbatch/quillset/quillset_session.h"

#include "common/forms/testing/window_registry.h"

namespace folium::quillset {
namespace {

using ui::testing::WindowContext;

// Builds a session from the context's operator, connection and library. It moves the local into
// c.keep and returns the reference that call gives back, so each window factory gets a session
// stored in the context rather than a local that ends with this function.
QuillsetSession& session(WindowContext& c) {
    QuillsetSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    // The session's userId is a qint16, so the operator's id is cast down to 16 bits.
    s.userId = qint16(c.op.id);
    return c.keep(std::move(s));
}

// Runs during static initialisation; the bool exists only so that addWindows is called. Each entry
// pairs a window name with a factory that builds that window for a given context, and mainWindow
// names one of those entries.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("quillset"),
    .setUp = {},
    .fixture = {},
    .windows = {
        {"MDI_main",
         [](WindowContext& c) -> QWidget* {
             auto* w = new MDI_main(session(c), c.db);
             // The end-of-program hook is set before Form_Load, so anything the load step does to
             // end the program already goes to WindowContext::endProgram.
             w->setEndProcess(WindowContext::endProgram);
             w->Form_Load();
             return w;
         }},
        {"frm_MrcTools", [](WindowContext& c) -> QWidget* { return new frm_MrcTools(session(c), c.db); }},
        {"frm_MrcTools_import",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_MrcTools(session(c), c.db);
             // Same window as the frm_MrcTools entry, switched by setImportMode; mrctools_test
             // shows this relabels CmdSave as the import command.
             w->setImportMode();
             return w;
         }},
        {"frm_FileIncise", [](WindowContext&) -> QWidget* { return new frm_FileIncise; }},
        {"frm_MrcUnite", [](WindowContext&) -> QWidget* { return new frm_MrcUnite; }},
        {"frm_out", [](WindowContext& c) -> QWidget* { return new frm_out(c.db); }},
        {"Frm_ExprtCat", [](WindowContext& c) -> QWidget* { return new Frm_ExprtCat(session(c), c.db); }},
        {"frm_MrcEdit", [](WindowContext& c) -> QWidget* { return new frm_MrcEdit(session(c), c.db); }},
        {"frm_taoluwh", [](WindowContext& c) -> QWidget* { return new frm_taoluwh(session(c), c.db); }},
    },
    .mainWindow = QStringLiteral("MDI_main"),
});

}  // namespace
}  // namespace folium::quillset
