#pragma once
// The barcode font chooser: the font dialog preset with the Code 39 font; the
// choice (or, when cancelled, the preset) becomes the font of printed barcodes.
// The reader-management program carries it as it is.

namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

void SelectBarcodeFont(cat::CatalogueSession& session);

}  // namespace folium::zubo
