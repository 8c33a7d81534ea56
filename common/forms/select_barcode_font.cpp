/*
 * Presets the font dialog from barcode::BarcodeFontRequest, then hands the picked family and size,
 * or nothing when cancelled, to barcode::SelectBarcodeFont; any exception is shown as a failure.
 */
#include "select_barcode_font.h"

#include "common/dialogs/dialogs.h"
#include "common/widgets/notices.h"

#include <QFont>

namespace folium::forms {

void SelectBarcodeFont(barcode::BarcodeFontChoice& choice) {
    try {
        const barcode::BarcodeFontPreset preset = barcode::BarcodeFontRequest();
        QFont initial(preset.family, preset.pointSize);
        initial.setBold(preset.bold);
        const std::optional<QFont> font = ui::dialogs().selectFont(preset.title, initial);
        std::optional<barcode::ChosenFont> chosen;
        // pointSizeF keeps fractional sizes; a cancelled dialog leaves chosen empty.
        if (font) chosen = barcode::ChosenFont{font->family(), font->pointSizeF()};
        barcode::SelectBarcodeFont(choice, chosen);
    } catch (const std::exception& e) {
        ui::showFailure(e);
    }
}

}  // namespace folium::forms
