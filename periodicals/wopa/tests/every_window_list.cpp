// The periodicals program's windows in the every-window test: the main window,
// subscription, check-in, binding and the two list forms.

#include "periodicals/wopa/frm_bkdd.h"
#include "periodicals/wopa/frm_bkdg.h"
#include "periodicals/wopa/frm_lists.h"
#include "periodicals/wopa/frm_mdi.h"
#include "periodicals/wopa/frm_qkzd.h"

#include "periodicals/records/periodical_routines.h"

#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/forms/testing/window_registry.h"
#include "common/platform/clock.h"

#include <QDate>

namespace folium::wopa {
namespace {

using ui::testing::WindowContext;

// Builds the launcher's session from the test operator and connection. The reference returned is
// the one c.keep gives back, not the local s.
launch::SmallProgramSession& session(WindowContext& c) {
    launch::SmallProgramSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    // The operator id is narrowed to qint16 to fit the session's field.
    s.userId = qint16(c.op.id);
    return c.keep(std::move(s));
}

// A monthly with two subscribers, issues short, full and bound, this year.
void periodicals(db::Database& db) {
    // The clock's year is used so the fixture's subscriptions and issues fall in the year the
    // forms open on.
    const int year = platform::clock().today().year();
    db.execute(QStringLiteral("insert into qkml (bkmc,yfdh,issn,fxdz,wxlx,fxlb,bkjb,yz,dj,tdf,bz) "
                              "values ('读者','54-17','1005-1805','兰州','期刊','月　刊','省部级','中文',500,2000,'')"));
    // max(id) picks up the periodical just inserted.
    const int qkid = db.scalar(QStringLiteral("select max(id) from qkml")).toInt();
    db.execute(QStringLiteral("insert into qkdh (dhhm,dhxm,qkbh,dysj,dyqs,dysl,je,bz) values "
                              "('001','阅览室',?,?,12,2,14000,''),('002','资料室',?,?,6,1,5000,'')"),
               {qkid, QDate(year, 1, 5), qkid, QDate(year, 1, 5)});
    // Twelve issues are added. Issues 1 to 4 expect 3 and have 3 (full). Issues 5 and 6 expect 3
    // and have 1. Issues 7 to 12 expect 2 and have 1.
    for (int qs = 1; qs <= 12; ++qs)
        db.execute(QStringLiteral("insert into ddgl (qkbh,nf,qs,ydsl,sdsl,zdbj) values (?,?,?,?,?,0)"),
                   {qkid, year, qs, qs <= 6 ? 3 : 2, qs <= 4 ? 3 : 1});
}

// The windows are registered while static objects are set up. Each factory builds its window on
// the context's database and runs its load step.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("wopa"),
    .setUp = [] { periodicals::registerPeriodicalRoutines(db::ProcedureRegistry::instance()); },
    .fixture = periodicals,
    .windows = {
        {"frm_MDI",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_MDI(session(c), c.db);
             // Ending the main window ends the test program through the context.
             w->setEndProcess(WindowContext::endProgram);
             w->MDIForm_Load();
             return w;
         }},
        {"frm_bkdg",
         [](WindowContext& c) -> QWidget* {
             auto* f = new frm_bkdg(c.db);
             f->Form_Load();
             return f;
         }},
        {"frm_bkdd",
         [](WindowContext& c) -> QWidget* {
             auto* f = new frm_bkdd(c.db);
             f->Form_Load();
             return f;
         }},
        {"frm_qkzd",
         [](WindowContext& c) -> QWidget* {
             auto* f = new frm_qkzd(c.db);
             f->Form_Load();
             return f;
         }},
        {"frm_wdqd",
         [](WindowContext& c) -> QWidget* {
             auto* f = new frm_wdqd(c.db, c.libraryName);
             f->Form_Load();
             return f;
         }},
        {"frm_dgqd",
         [](WindowContext& c) -> QWidget* {
             auto* f = new frm_dgqd(c.db, c.libraryName);
             f->Form_Load();
             return f;
         }},
    },
    .mainWindow = QStringLiteral("frm_MDI"),
});

}  // namespace
}  // namespace folium::wopa
