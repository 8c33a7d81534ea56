#include "font_choice.h"

#include <cmath>

namespace folium::barcode {

BarcodeFontPreset BarcodeFontRequest() {
    return {QStringLiteral("设置条码字体"), QString::fromLatin1(kBarcodeFontName), kBarcodeFontSize, true};
}

void SelectBarcodeFont(BarcodeFontChoice& choice, const std::optional<ChosenFont>& chosen) {
    if (!chosen) {
        // A cancelled chooser leaves its preset values, and they are taken.
        choice.barcodeFont = QString::fromLatin1(kBarcodeFontName);
        choice.barcodeFontSize = kBarcodeFontSize;
        return;
    }
    choice.barcodeFont = chosen->family;
    choice.barcodeFontSize = qint16(std::lround(chosen->pointSize));
}

}  // namespace folium::barcode
