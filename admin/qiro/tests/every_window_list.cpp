// The administration program's windows in the every-window test: the main
// window, the two number lengths, the lending rules, the holding statuses, the
// holidays, the batch changes, the purges, weeding and the catalogue tables,
// and the window a backup or restore runs behind.

#include "admin/qiro/frm_dbwh.h"
#include "admin/qiro/frm_jqsz.h"
#include "admin/qiro/frm_ltcs.h"
#include "admin/qiro/frm_number_length.h"
#include "admin/qiro/frm_sqm.h"
#include "admin/qiro/frm_xtcsh.h"
#include "admin/qiro/frm_xtwh_main.h"
#include "admin/qiro/frm_zt.h"
#include "admin/qiro/frm_flhgl.h"
#include "admin/qiro/frm_fzflgl.h"
#include "admin/qiro/frm_mrcmb.h"
#include "admin/qiro/frm_purge.h"
#include "admin/qiro/frm_pxg.h"
#include "admin/qiro/frm_tscc.h"
#include "admin/qiro/frm_zzmgl.h"
#include "admin/qiro/frm_msrv.h"
#include "admin/qiro/frm_xtrz.h"
#include "admin/qiro/frm_yhgl.h"
#include "admin/qiro/mdi_main.h"
#include "admin/qiro/qiro_session.h"

#include "common/db/rows/number_lengths.h"
#include "common/forms/work_window.h"
#include "common/forms/testing/window_registry.h"

#include <QThread>

namespace folium::qiro {
namespace {

using ui::testing::WindowContext;

// Fills a QiroSession from the context's operator, connection and library name. It then returns
// the reference c.keep gives back for the moved session rather than one to the local s, which ends
// with this function, so MDI_main can hold on to it.
QiroSession& session(WindowContext& c) {
    QiroSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    // The operator id is cast to qint16 before it is stored, so only ids in that range carry over
    // unchanged.
    s.userId = qint16(c.op.id);
    return c.keep(std::move(s));
}

// The variable exists only so that addWindows runs while the file's statics are initialised;
// nothing reads it, hence maybe_unused. Each entry pairs a window name with a factory that builds
// the widget from the WindowContext and, for most, calls Form_Load before returning it; mainWindow
// names the MDI_main entry.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("qiro"),
    .setUp = {},
    .fixture = {},
    .windows = {
        {"MDI_main",
         [](WindowContext& c) -> QWidget* {
             // The main window gets the kept session and the database. Its end-of-program request
             // is routed to WindowContext::endProgram before Form_Load runs.
             auto* w = new MDI_main(session(c), c.db);
             w->setEndProcess(WindowContext::endProgram);
             w->Form_Load();
             return w;
         }},
        {"frm_tmcd",
         [](WindowContext& c) -> QWidget* {
             // One class, FrmNumberLength, serves both number-length entries; BookBarcode here and
             // ReaderCard in the next entry decide which length the window edits.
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
        // batch changes, purges, weeding and the catalogue tables
        {"frm_pxg",
         [](WindowContext& c) -> QWidget* {
             // Unlike its neighbours, frm_pxg takes the connection string as text as well as the
             // open database.
             auto* w = new frm_pxg(c.connection.toString(), c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_scltjl",
         [](WindowContext& c) -> QWidget* {
             // One frm_purge class backs both purge entries; the upkeep::PurgeTable value, Loans
             // here and Fines below, picks the table it clears.
             auto* w = new frm_purge(upkeep::PurgeTable::Loans, c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_scfk",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_purge(upkeep::PurgeTable::Fines, c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_tscc",
         [](WindowContext& c) -> QWidget* {
             // frm_tscc is given the operator's name along with the database.
             auto* w = new frm_tscc(c.op.name, c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_fzflgl",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_fzflgl(c.db);
             // showEntryForm is replaced by an empty lambda before Form_Load, so anything that
             // asks this window to show its entry form opens nothing during the test.
             w->showEntryForm = [] {};
             w->Form_Load();
             return w;
         }},
        {"frm_flhgl",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_flhgl(c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_zzmgl",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_zzmgl(c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_mrcmb",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_mrcmb(c.db);
             w->Form_Load();
             return w;
         }},
        // operators, the operation log and the Z39.50 servers
        {"frm_yhgl",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_yhgl(c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_xtrz",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_xtrz(c.db);
             w->Form_Load();
             return w;
         }},
        {"frm_msrv",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_msrv(c.db);
             w->Form_Load();
             return w;
         }},
        // backup and restore, initialisation, catalogue maintenance
        {"frm_dbwh", [](WindowContext& c) -> QWidget* { return new frm_dbwh(c.db); }},
        {"frm_xtcsh", [](WindowContext& c) -> QWidget* { return new frm_xtcsh(c.db, c.op.name); }},
        {"frm_XtwhMain", [](WindowContext& c) -> QWidget* { return new frm_XtwhMain(c.db); }},
        {"frm_sqm", [](WindowContext& c) -> QWidget* { return new frm_sqm(c.db); }},
        // The window over 数据备份 while its work runs, which only its 停止 ends.
        ui::testing::modalWindow("WorkWindow",
                                 [](WindowContext& c) {
                                     // The owner is a local frm_dbwh that is opened under the
                                     // backup title and shown, so the work window has a visible
                                     // window to sit over. It lasts only as long as this lambda.
                                     frm_dbwh owner(c.db);
                                     owner.openAs(QStringLiteral("数据备份"), false);
                                     owner.show();
                                     // The job sleeps in 5 ms steps and checks
                                     // isInterruptionRequested each time. It therefore never
                                     // finishes on its own and returns false only after the thread
                                     // running it is asked to stop.
                                     ui::runBehindWindow(&owner, QStringLiteral("正在备份数据库，请稍候…"), [] {
                                         while (!QThread::currentThread()->isInterruptionRequested())
                                             QThread::msleep(5);
                                         return false;
                                     });
                                 }),
    },
    .mainWindow = QStringLiteral("MDI_main"),
});

}  // namespace
}  // namespace folium::qiro
