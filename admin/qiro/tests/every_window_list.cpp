// The administration program's windows in the every-window test: the main
// window, the two number lengths, the lending rules, the holding statuses and
// the holidays.

#include "admin/qiro/frm_dbwh.h"
#include "admin/qiro/frm_jqsz.h"
#include "admin/qiro/frm_ltcs.h"
#include "admin/qiro/frm_number_length.h"
#include "admin/qiro/frm_xtcsh.h"
#include "admin/qiro/frm_xtwh_main.h"
#include "admin/qiro/frm_zt.h"
#include "admin/qiro/mdi_main.h"
#include "admin/qiro/qiro_session.h"

#include "common/db/number_lengths.h"
#include "common/forms/testing/window_registry.h"

namespace folium::qiro {
namespace {

using ui::testing::WindowContext;

QiroSession& session(WindowContext& c) {
    QiroSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    s.userId = qint16(c.op.id);
    return c.keep(std::move(s));
}

[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("qiro"),
    .setUp = {},
    .fixture = {},
    .windows = {
        {"MDI_main",
         [](WindowContext& c) -> QWidget* {
             auto* w = new MDI_main(session(c), c.db);
             w->setEndProcess(WindowContext::endProgram);
             w->Form_Load();
             return w;
         }},
        {"frm_tmcd",
         [](WindowContext& c) -> QWidget* {
             auto* w = new FrmNumberLength(db::NumberLength::BookBarcode, c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_dzzcd",
         [](WindowContext& c) -> QWidget* {
             auto* w = new FrmNumberLength(db::NumberLength::ReaderCard, c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_ltcs",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_ltcs(c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_zt",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_zt(c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_jqsz",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_jqsz(c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_dbwh", [](WindowContext& c) -> QWidget* { return new frm_dbwh(c.db); }},
        {"frm_xtcsh", [](WindowContext& c) -> QWidget* { return new frm_xtcsh(c.db, c.op.name); }},
        {"frm_XtwhMain", [](WindowContext& c) -> QWidget* { return new frm_XtwhMain(c.db); }},
    },
});

}  // namespace
}  // namespace folium::qiro
