#pragma once
// The barcode font chooser: the font dialog preset with the Code 39 font; the
// choice (or, when cancelled, the preset) becomes the font of printed barcodes.
// Every program that prints barcodes carries it as it is.

#include "common/barcode/font_choice.h"

namespace folium::forms {

void SelectBarcodeFont(barcode::BarcodeFontChoice& choice);

}  // namespace folium::forms
