// The barcode font choice: the chooser's preset and what a choice stores.
#include "common/barcode/font_choice.h"

#include <gtest/gtest.h>

using namespace folium::barcode;

namespace {

// 17.6 rounds to 18. The later cancel overwrites that earlier choice with the preset name and 24,
// so it is checked on an already filled choice.
TEST(SelectBarcodeFont, ChoiceRoundedAndCancelTakesThePreset) {
    BarcodeFontChoice s;
    SelectBarcodeFont(s, ChosenFont{QStringLiteral("Free 3 of 9"), 17.6});
    EXPECT_EQ(s.barcodeFont, QStringLiteral("Free 3 of 9"));
    EXPECT_EQ(s.barcodeFontSize, 18);
    SelectBarcodeFont(s, std::nullopt);
    EXPECT_EQ(s.barcodeFont, QStringLiteral("3 of 9 Barcode"));
    EXPECT_EQ(s.barcodeFontSize, 24);
    const BarcodeFontPreset p = BarcodeFontRequest();
    EXPECT_EQ(p.title, QStringLiteral("设置条码字体"));
    EXPECT_TRUE(p.bold);
}

}  // namespace
