#pragma once
// Striped grids: alternate data rows of a result grid are painted in two pale
// colours; the form applies them.
//
//   StripeColour(row)       row 0 is the heading (no colour); even data rows
//                           RGB(245,255,255), odd data rows RGB(250,255,241)
//   appliesToStripeGrid(typeName)  the rule applies only to the hierarchical
//                           result grid ("MSHFLEXGRID", compared trimmed, any case)

#include <QColor>
#include <optional>

namespace folium::cat {

inline constexpr QRgb kStripeEven = 0xFFF5FFFF;  // RGB(245,255,255)
inline constexpr QRgb kStripeOdd = 0xFFFAFFF1;   // RGB(250,255,241)

std::optional<QColor> StripeColour(int row);
bool appliesToStripeGrid(const QString& typeName);

}  // namespace folium::cat
