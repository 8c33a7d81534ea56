#pragma once
// Paper, orientation and margins of a report. All lengths are twips
// (1440 to the inch, 20 to the point); a millimetre is 56.7 twips, as the
// label-sheet settings count it.
//
//   PageSetup page;                              // A4 portrait, 1440-twip margins
//   page.setMargins(1000, 1000, 1000, 1000);     // left, top, right, bottom
//   page.orientation = QPageLayout::Landscape;
//   page.setCustomPaper(twipsFromMm(100), twipsFromMm(80));   // a label sheet
//   page.pageSize()      -> the sheet in twips as it lies (landscape: wide)
//   page.pageLayout()    -> the QPageLayout a printer gets (full page: the engine
//                           places everything itself, margins included)

#include <QPageLayout>
#include <QPageSize>
#include <QSize>

#include <cmath>

namespace folium::report {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPoint = 20;
inline constexpr double kTwipsPerMm = 56.7;

inline int twipsFromMm(double millimetres) { return int(std::lround(millimetres * kTwipsPerMm)); }

struct PageSetup {
    QPageSize paper{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int leftMargin = kTwipsPerInch;
    int topMargin = kTwipsPerInch;
    int rightMargin = kTwipsPerInch;
    int bottomMargin = kTwipsPerInch;

    void setMargins(int left, int top, int right, int bottom);
    // Paper of any size (label sheets): width and height in twips, portrait.
    void setCustomPaper(int widthTwips, int heightTwips);

    QSize pageSize() const;  // twips, in the orientation
    QPageLayout pageLayout() const;
};

}  // namespace folium::report
