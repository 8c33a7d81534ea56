#pragma once
// The barcode-label report "图书条码打印": rows of four labels, each the
// library's name, the Code 39 symbol and the barcode as text beneath it
// (asterisks included). Its twelve controls are addressed by position:
//   1-3  Txt2, Txt4, txt6   flh1, flh2, flh3 in the barcode font
//   4-6  Txt7, txt8, txt9   the same as text (宋体 9 points)
//   7-9  Label1-3           the library name
//   10   Text1              zch1 in the barcode font
//   11   Text2              zch1 as text
//   12   Label4             the library name
//
//   barcodeSheetReport(barcodes, font, libraryName)
//       the report bound to the sheet of the barcodes (labels/barcode_labels.h);
//       the symbols in the chosen font (font.barcodeFont, barcodeFontSize) or, before
//       any choice, "3 of 9 Barcode" at 24 points; bars drawn where the font is missing.

#include "common/barcode/font_choice.h"
#include "common/report/report.h"

#include <QStringList>

#include <memory>

namespace folium::zubo {

std::unique_ptr<report::Report> makeDRp_tm();
std::unique_ptr<report::Report> barcodeSheetReport(const QStringList& barcodes,
                                                   const barcode::BarcodeFontChoice& font,
                                                   const QString& libraryName);

}  // namespace folium::zubo
