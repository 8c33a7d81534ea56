// The acquisitions program's windows in the every-window test: the main window
// and the ordering, acceptance and print forms, on a small order.

#include "acquisitions/yelk/frm_cgdy.h"
#include "acquisitions/yelk/frm_tsdg.h"
#include "acquisitions/yelk/frm_tsys.h"
#include "acquisitions/yelk/mdi_main.h"

#include "acquisitions/orders/orders.h"
#include "common/forms/testing/window_registry.h"
#include "common/launch/small_program_start.h"

namespace folium::yelk {
namespace {

using ui::testing::WindowContext;

// Fills a SmallProgramSession from the context's operator, connection string and library name,
// then passes it to c.keep. It returns the reference that keep gives back, which MDI_main is built
// on.
launch::SmallProgramSession& session(WindowContext& c) {
    launch::SmallProgramSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    // The operator id is narrowed to qint16, the type of the session's userId.
    s.userId = qint16(c.op.id);
    return c.keep(std::move(s));
}

// This value exists only so that addWindows runs during static initialization. Nothing reads it.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("yelk"),
    .setUp = {},
    .fixture =
        [](db::Database& db) {
            // One order head, followed by one line keyed to it through headKey. The amount is
            // price times quantity: 1250 × 3 = 3750 cents.
            const int head = acq::insertHead(db, {QStringLiteral("2026-1"), QStringLiteral("D1"),
                                                  QStringLiteral("新华书店"), QStringLiteral("李"),
                                                  QStringLiteral("123"), QDate(2026, 3, 1), QDate(2026, 3, 20),
                                                  QStringLiteral("王馆员"), 0, std::nullopt});
            acq::OrderLine l;
            l.ddph = acq::headKey(head);
            l.sm = QStringLiteral("中国哲学史");
            l.wxlx = QStringLiteral("图书");
            l.yz = QStringLiteral("中文");
            l.jg = Money::fromCents(1250);
            l.sl = 3;
            l.je = Money::fromCents(3750);
            acq::insertLine(db, l);
        },
    .windows = {
        {"MDI_main",
         [](WindowContext& c) -> QWidget* {
             auto* w = new MDI_main(session(c), c.db);
             // The end-process action is set before MDIForm_Load runs.
             w->setEndProcess(WindowContext::endProgram);
             w->MDIForm_Load();
             return w;
         }},
        {"frm_tsdg", [](WindowContext& c) -> QWidget* { return new frm_tsdg(c.db, c.op.name); }},
        {"frm_tsys", [](WindowContext& c) -> QWidget* { return new frm_tsys(c.db); }},
        {"frm_cgdy",
         [](WindowContext& c) -> QWidget* {
             auto* w = new frm_cgdy(c.db, c.libraryName);
             // The print form is told to print the order list before it is returned.
             w->choose(acq::PurchaseList::Order);
             return w;
         }},
    },
    .mainWindow = QStringLiteral("MDI_main"),
});

}  // namespace
}  // namespace folium::yelk
