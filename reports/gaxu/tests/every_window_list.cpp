// The report centre's windows in the every-window test: the main form.

#include "reports/gaxu/frm_main.h"
#include "reports/gaxu/gaxu_session.h"

#include "reports/routines/report_routines.h"
#include "reports/routines/report_setup.h"
#include "common/db/guard/procedures.h"
#include "common/forms/testing/window_registry.h"

namespace folium::gaxu {
namespace {

using ui::testing::WindowContext;

// Builds the session from the test context's operator, connection and library, with no password,
// and reads the number lengths from the test database. The reference returned comes from c.keep,
// not from the local s.
GaxuSession& session(WindowContext& c) {
    GaxuSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    s.userId = qint16(c.op.id);
    s.lengths = reports::readNumberLengths(c.db);
    return c.keep(std::move(s));
}

// Registered during static initialisation; setUp registers the report routines, as GaxuStart::Main
// does before showing its window.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("gaxu"),
    .setUp = [] { reports::registerReportRoutines(db::ProcedureRegistry::instance()); },
    .fixture = {},
    .windows = {
        {"frm_main",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_main(session(c), c.db);
             w->setEndProcess(WindowContext::endProgram);
             w->Form_Load();
             return w;
         }},
    },
    .mainWindow = QStringLiteral("frm_main"),
});

}  // namespace
}  // namespace folium::gaxu
