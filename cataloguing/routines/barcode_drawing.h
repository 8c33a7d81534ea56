#pragma once
// Code 39 barcodes for labels: the cataloguing routines' names for the shared
// drawing in barcode/code39.h (the font "3 of 9 Barcode" where it is installed,
// otherwise bars drawn with zint, so labels still scan).

#include "common/barcode/code39.h"

namespace folium::cat {

using barcode::barcodeFontInstalled;
using barcode::code39Modules;
using barcode::drawBarcode;
using barcode::drawCode39;
using barcode::renderCode39;

}  // namespace folium::cat
