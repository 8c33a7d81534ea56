// The windows of the launcher, the settings tool and the server utility in the
// every-window test, with the help window all programs share and the window the
// server utility's backup or restore runs behind. The launcher's main window is
// made as a login makes it.

#include "launcher/config/frm_set.h"
#include "launcher/kelvra/kelvra.h"
#include "launcher/kelvra/set_pic.h"
#include "launcher/main/frm_login.h"
#include "launcher/main/frm_main.h"
#include "launcher/main/frm_prt.h"
#include "launcher/main/frm_splash.h"
#include "launcher/main/main_function.h"

#include "common/db/database.h"
#include "common/forms/work_window.h"
#include "common/forms/testing/window_registry.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"

#include <QThread>

#include <memory>

namespace folium::launcher {
namespace {

using ui::testing::WindowContext;

// The launcher's module with its connection open and the fixture's operator logged in.
MainFunction& module(WindowContext& c) {
    auto& m = c.keep(std::make_shared<MainFunction>());
    m->gConn = db::Database::open(c.connection);
    m->gConnectString = c.connection.toString();
    m->session.loginName = c.op.login;
    m->session.operatorName = c.op.name;
    m->session.userId = std::int16_t(c.op.id);
    m->session.libraryName = c.libraryName;
    m->session.rightFlags.fill(1);
    return *m;
}

[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("launcher"),
    .helpSection = QStringLiteral("main"),
    .setUp = {},
    .fixture = {},
    .windows = {
        {"Frm_main",
         [](WindowContext& c) -> QWidget* {
             MainFunction& m = module(c);
             m.loggedIn(m.session);
             return m.mainWindow();
         }},
        {"frm_login", [](WindowContext& c) -> QWidget* { return new frm_login(module(c)); }},
        {"frm_splash", [](WindowContext&) -> QWidget* { return new frm_splash(); }},
        {"FrmPrt", [](WindowContext& c) -> QWidget* { return new FrmPrt(module(c)); }},
        {"frm_set", [](WindowContext&) -> QWidget* { return new frm_set(); }},
        {"kelvra", [](WindowContext&) -> QWidget* { return new kelvra(); }},
        {"SetPic", [](WindowContext&) -> QWidget* { return new SetPic(); }},
        // The window over the server utility while its backup runs, which only its 停止 ends.
        ui::testing::modalWindow("WorkWindow",
                                 [](WindowContext&) {
                                     kelvra owner;
                                     owner.show();
                                     ui::runBehindWindow(&owner, QStringLiteral("正在备份数据库，请稍候┅"), [] {
                                         while (!QThread::currentThread()->isInterruptionRequested())
                                             QThread::msleep(5);
                                         return false;
                                     });
                                 }),
        // The help window every program carries (its help commands and F1 open it).
        {"frm_help", [](WindowContext&) -> QWidget* { return new ui::HelpWindow(ui::helpFilePath()); }},
    },
});

}  // namespace
}  // namespace folium::launcher
