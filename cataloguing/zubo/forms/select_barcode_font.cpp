/*
 * Shows the font dialog preset from cat::BarcodeFontRequest and passes the result to
 * cat::SelectBarcodeFont. Any failure is reported in an information box and is not passed on.
 */
#include "select_barcode_font.h"

#include "notices.h"

#include "common/dialogs/dialogs.h"
#include "cataloguing/frame/catalogue_session.h"
#include "cataloguing/frame/label_params.h"

#include <QFont>

namespace folium::zubo {

void SelectBarcodeFont(cat::CatalogueSession& session) {
    try {
        const cat::BarcodeFontPreset preset = cat::BarcodeFontRequest();
        QFont initial(preset.family, preset.pointSize);
        initial.setBold(preset.bold);
        const std::optional<QFont> font = ui::dialogs().selectFont(preset.title, initial);
        std::optional<cat::ChosenFont> chosen;
        // A cancelled dialog leaves chosen empty, and the session routine is still called with
        // that empty choice.
        if (font) chosen = cat::ChosenFont{font->family(), font->pointSizeF()};
        cat::SelectBarcodeFont(session, chosen);
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

}  // namespace folium::zubo
