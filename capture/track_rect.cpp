/*
 * Normalises a TrackRect and tests two for overlap, normalising both first so inside-out
 * rectangles compare by their area.
 */
#include "capture/track_rect.h"

#include <algorithm>

namespace folium::capture {

TrackRect TrackRect::normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

bool TrackRect::intersects(const TrackRect& other) const
{
    const TrackRect a = normalized();
    const TrackRect b = other.normalized();
    // Strict < means rectangles touching only along an edge do not intersect.
    return std::max(a.left, b.left) < std::min(a.right, b.right)
        && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace folium::capture
