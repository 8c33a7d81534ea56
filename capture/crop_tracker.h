#pragma once
// The crop rectangle's tracker: a rectangle drawn with a dotted outline and
// eight square resize handles (corners and edge middles), inside or outside
// the rectangle. The user moves it by its inside, resizes it by a handle, or
// drags a rubber band elsewhere. Widget-free: the control feeds it points.

#include "capture/track_rect.h"

#include <QPoint>
#include <QRect>

#include <optional>

class QPainter;

namespace folium::capture {

class CropTracker {
public:
    enum Style {
        SolidLine = 1,
        DottedLine = 2,
        HatchedBorder = 4,
        ResizeInside = 8,
        ResizeOutside = 16,
        HatchInside = 32,
    };
    enum Hit {
        HitNothing = -1,
        HitTopLeft = 0,
        HitTopRight = 1,
        HitBottomRight = 2,
        HitBottomLeft = 3,
        HitTop = 4,
        HitRight = 5,
        HitBottom = 6,
        HitLeft = 7,
        HitMiddle = 8,
    };

    TrackRect m_rect;
    int m_nHandleSize = 8;
    int m_nStyle = SolidLine | ResizeInside;

    // What lies under the point: a handle, the inside, or nothing.
    Hit HitTest(QPoint point) const;
    // The rectangle with its outside handles, if they are outside.
    TrackRect GetTrueRect() const;
    // Where a handle is drawn (an empty rectangle for HitMiddle/HitNothing).
    QRect handleRect(Hit handle) const;
    void Draw(QPainter& dc) const;
    // Handles inside -> outside, outside (or none) -> inside.
    void toggleHandles();

    // Moving or resizing: begin on a hit, follow the mouse, end on release.
    // The result is normalised: the rectangle is never left inside out.
    bool beginTrack(QPoint point);  // false when nothing was hit
    void trackTo(QPoint point);
    bool endTrack();  // true when the rectangle changed
    bool tracking() const { return trackHit_ != HitNothing; }

    // The rubber band: drawn from the press to the release, it leaves the
    // rectangle itself alone. endRubberBand gives the band when one was drawn.
    void beginRubberBand(QPoint point);
    void rubberBandTo(QPoint point);
    std::optional<TrackRect> endRubberBand();
    std::optional<TrackRect> rubberBand() const;  // while it is dragged

private:
    Hit trackHit_ = HitNothing;
    QPoint trackStart_;
    TrackRect trackOriginal_;
    std::optional<QPoint> bandStart_;
    QPoint bandEnd_;
};

}  // namespace folium::capture
