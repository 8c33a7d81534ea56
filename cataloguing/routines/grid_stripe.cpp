/*
 * Row 0 gets no colour; data rows alternate by parity, so row 1 takes the odd colour and row 2 the
 * even one.
 */
#include "cataloguing/routines/grid_stripe.h"

namespace folium::cat {

std::optional<QColor> StripeColour(int row) {
    if (row < 1) return std::nullopt;
    return QColor::fromRgb(row % 2 == 0 ? kStripeEven : kStripeOdd);
}

bool appliesToStripeGrid(const QString& typeName) {
    return typeName.trimmed().toUpper() == QLatin1String("MSHFLEXGRID");
}

}  // namespace folium::cat
