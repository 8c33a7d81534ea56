#pragma once
// The font printed barcodes are set in, as the operator chose it with the
// barcode font chooser (common/forms/select_barcode_font.h).
//
//   BarcodeFontRequest()             what the font chooser is preset with:
//                                    title "设置条码字体", "3 of 9 Barcode", 24, bold
//   SelectBarcodeFont(choice, font)  stores the chosen font name and size (rounded)
//                                    in the choice; nullopt (cancelled) stores the preset.

#include <QString>
#include <optional>

namespace folium::barcode {

inline constexpr const char* kBarcodeFontName = "3 of 9 Barcode";
inline constexpr int kBarcodeFontSize = 24;

// A program's barcode font for its run.
struct BarcodeFontChoice {
    QString barcodeFont;         // gBarcodeFont; empty: the label layout's own font
    qint16 barcodeFontSize = 0;  // gBarcodeFontSize
};

struct BarcodeFontPreset {
    QString title;     // "设置条码字体"
    QString family;    // "3 of 9 Barcode"
    int pointSize;     // 24
    bool bold;         // true (the choice of bold is not kept)
};
BarcodeFontPreset BarcodeFontRequest();

struct ChosenFont {
    QString family;
    double pointSize = 0;
};
// Stores the choice; a cancelled dialog (nullopt) stores the preset name and size.
void SelectBarcodeFont(BarcodeFontChoice& choice, const std::optional<ChosenFont>& chosen);

}  // namespace folium::barcode
