// The circulation program's windows in the every-window test: the main window,
// both desks, fines, reservations with their lists and pickers, book search,
// reader cards and the statistics.

#include "circulation/vexa/frm_chvexa.h"
#include "circulation/vexa/frm_dzzgl.h"
#include "circulation/vexa/frm_fkcl.h"
#include "circulation/vexa/frm_lttj.h"
#include "circulation/vexa/frm_tscl.h"
#include "circulation/vexa/frm_tsyj.h"
#include "circulation/vexa/frm_vexa.h"
#include "circulation/vexa/frm_wzjs.h"
#include "circulation/vexa/frm_yjqd.h"
#include "circulation/vexa/frm_yjts.h"
#include "circulation/vexa/mdi_main.h"
#include "circulation/vexa/vexa_session.h"

#include "circulation/lending/lending_rules.h"
#include "circulation/lending/routines.h"
#include "circulation/queries/circulation_stats.h"
#include "common/db/guard/procedures.h"
#include "common/forms/testing/window_registry.h"

namespace folium::vexa {
namespace {

using ui::testing::WindowContext;

// Builds a session from the context's operator, connection and library. Barcode and card lengths
// are read from the database. The context keeps the session and returns a reference to its own
// stored copy, so each window factory gets a session that outlives this function. Every call makes
// a new session; the windows do not share one.
VexaSession& session(WindowContext& c) {
    VexaSession s;
    s.loginName = c.op.login;
    s.operatorName = c.op.name;
    s.connectString = c.connection.toString();
    s.libraryName = c.libraryName;
    s.userId = qint16(c.op.id);
    s.barcodeLen = lending::numberLength(c.db, db::NumberLength::BookBarcode);
    s.cardLen = lending::numberLength(c.db, db::NumberLength::ReaderCard);
    return c.keep(std::move(s));
}

// Registered during static initialisation; the value itself is never read. Plain windows are built
// by a factory returning the widget. The reader-card and statistics forms go through modalWindow,
// since their show functions return nothing. MDI_main is named as the main window.
[[maybe_unused]] const bool registered = ui::testing::addWindows({
    .program = QStringLiteral("vexa"),
    .setUp =
        [] {
            // Both routine sets go into the one shared procedure registry before any window is
            // made.
            lending::registerLendingRoutines(db::ProcedureRegistry::instance());
            circ::registerCirculationQueryRoutines(db::ProcedureRegistry::instance());
        },
    .fixture = {},
    .windows = {
        {"MDI_main",
         [](WindowContext& c) -> QWidget* {
             // The end-of-program hook goes to the context's endProgram. Form_Load is run here,
             // before the window is handed back.
             auto* w = new MDI_main(session(c), c.db);
             w->setEndProcess(WindowContext::endProgram);
             w->Form_Load();
             return w;
         }},
        {"frm_vexa", [](WindowContext& c) -> QWidget* { return new frm_vexa(session(c)); }},
        {"frm_CHvexa", [](WindowContext& c) -> QWidget* { return new frm_CHvexa(session(c)); }},
        {"frm_fkcl", [](WindowContext& c) -> QWidget* { return new frm_fkcl(session(c), c.db); }},
        {"frm_tsyj", [](WindowContext& c) -> QWidget* { return new frm_tsyj(session(c), c.db); }},
        {"frm_yjqd", [](WindowContext& c) -> QWidget* { return new frm_yjqd(session(c), c.db); }},
        {"frm_yjts", [](WindowContext& c) -> QWidget* { return new frm_yjts(session(c), c.db); }},
        {"frm_wzjs_loan",
         [](WindowContext& c) -> QWidget* { return new frm_wzjs(session(c), c.db, frm_wzjs::Kind::LoanWithoutCard); }},
        {"frm_wzjs_reservation",
         [](WindowContext& c) -> QWidget* { return new frm_wzjs(session(c), c.db, frm_wzjs::Kind::Reservation); }},
        {"FrmTscl", [](WindowContext& c) -> QWidget* { return circ::showBookSearch(nullptr, c.db); }},
        ui::testing::modalWindow("FrmDzzgl",
                                 [](WindowContext& c) { circ::showReaderCards(nullptr, c.db, session(c).cardLen); }),
        ui::testing::modalWindow("FrmLttj",
                                 [](WindowContext& c) { circ::showCirculationStats(nullptr, c.db, c.libraryName); }),
    },
    .mainWindow = QStringLiteral("MDI_main"),
});

}  // namespace
}  // namespace folium::vexa
