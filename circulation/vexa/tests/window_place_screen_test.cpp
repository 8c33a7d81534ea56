// The desk 图书流通 and the book window 图书检索及处理 over the program's main
// window on a screen of 1024×768 with a window manager (run through
// scripts/with-window-manager.sh): whole on the screen, below the menu bar and
// toolbar. FOLIUM_SCREENSHOT_DIR names a folder that receives their pictures.

#include "vexa_fixture.h"

#include "circulation/vexa/frm_tscl.h"
#include "circulation/vexa/frm_vexa.h"
#include "circulation/vexa/mdi_main.h"

#include "common/forms/testing/working_window_place.h"

namespace folium::vexa::testing {
namespace {

class WindowPlaceTest : public VexaTest {};

TEST_P(WindowPlaceTest, TheDeskAndTheBookWindowOpenBelowTheMenuBarAndToolbar) {
    VexaSession s = session();
    {
        MDI_main main(s, db());
        main.setEndProcess([] {});
        ui::testing::expectBelowMenuAndToolbar(
            main, [&] { return std::make_unique<frm_vexa>(s, db(), &main); }, QStringLiteral("frm_vexa_over_main"));
    }
    {
        MDI_main main(s, db());
        main.setEndProcess([] {});
        ui::testing::expectBelowMenuAndToolbar(
            main, [&] { return std::make_unique<circ::FrmTscl>(db(), &main); }, QStringLiteral("frm_tscl_over_main"));
    }
}

FOLIUM_DB_TEST_BACKENDS(WindowPlaceTest);

}  // namespace
}  // namespace folium::vexa::testing
