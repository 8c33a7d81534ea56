// The reader program's windows in the every-window test: the main window and
// every form it opens, each opened as the main window opens it; the photo form
// over a test camera.

#include "readers/jimu/forms.h"
#include "readers/jimu/frm_pzp.h"
#include "readers/jimu/jimu_session.h"
#include "readers/jimu/mdi_main.h"

#include "capture/frame_source.h"
#include "capture/test_source.h"
#include "common/db/guard/procedures.h"
#include "common/forms/testing/window_registry.h"
#include "common/platform/clock.h"
#include "readers/records/card_number.h"
#include "readers/records/reader_template.h"
#include "readers/records/reader_routines.h"

namespace folium::jimu {
namespace {

using ui::testing::WindowContext;

// Builds the session the main window would hold from the context's operator, connection and
// library. The card length is read from the database and the template is dated by the platform
// clock. It returns the reference c.keep gives back, so the context holds the session, not this
// frame.
JimuSession& session(WindowContext& c) {
    JimuSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    // The operator id is narrowed to 16 bits to fit userId.
    s.userId = qint16(c.op.id);
    s.cardLen = readers::ReadCardLength(c.db);
    s.readerTemplate = readers::DefaultTemplate(platform::clock().today());
    return c.keep(std::move(s));
}

// How the main window hands a form its values.
FormContext form(WindowContext& c) {
    // No parent widget; each call keeps a new session in the context.
    return {nullptr, session(c), c.db};
}

// The initializer runs at static initialisation and registers the windows. Its setUp puts the
// reader routines into the procedure registry and makes every capture control use the test source.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("jimu"),
    .setUp =
        [] {
            readers::registerReaderRoutines(db::ProcedureRegistry::instance());
            capture::setFrameSourceFactory([] { return std::make_unique<capture::TestSource>(); });
        },
    .fixture = {},
    .windows = {
        {"MDI_main",
         [](WindowContext& c) -> QWidget* {
             // The main window gets the test context's program-ending hook before Form_Load.
             auto* w = new MDI_main(session(c), c.db);
             w->setEndProcess(WindowContext::endProgram);
             w->Form_Load();
             return w;
         }},
        ui::testing::modalWindow("frmJIMU", [](WindowContext& c) { openReaderEditor(form(c)); }),
        ui::testing::modalWindow("frmdzz", [](WindowContext& c) { openCardDialog(form(c)); }),
        ui::testing::modalWindow("frmdzqd", [](WindowContext& c) { openReaderListDialog(form(c)); }),
        ui::testing::modalWindow("frmbz", [](WindowContext& c) { openReissueForm(form(c)); }),
        ui::testing::modalWindow("frmdzlx", [](WindowContext& c) { openTypeList(form(c)); }),
        ui::testing::modalWindow("frmdzdw", [](WindowContext& c) { openUnitList(form(c)); }),
        ui::testing::modalWindow("frmDZLR", [](WindowContext& c) { openTemplateForm(form(c)); }),
        {"frmpzp", [](WindowContext&) -> QWidget* { return new frmpzp(); }},
    },
    .mainWindow = QStringLiteral("MDI_main"),
});

}  // namespace
}  // namespace folium::jimu
