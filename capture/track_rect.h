#pragma once
// A rectangle as the control keeps it: left, top, right, bottom in client
// coordinates, right and bottom just outside. It is kept as it is given,
// neither normalised nor clipped.

#include <QRect>

namespace folium::capture {

struct TrackRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // No area at all (zero or negative width or height).
    bool isEmpty() const { return width() <= 0 || height() <= 0; }
    // The same rectangle with left <= right and top <= bottom.
    TrackRect normalized() const;
    bool intersects(const TrackRect& other) const;
    QRect toQRect() const { return QRect(left, top, width(), height()); }
    static TrackRect fromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

    friend bool operator==(const TrackRect&, const TrackRect&) = default;
};

}  // namespace folium::capture
