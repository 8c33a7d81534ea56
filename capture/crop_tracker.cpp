/*
 * Implements the crop tracker's geometry, drawing and mouse tracking on plain points. Every query
 * works on the normalized rectangle, so a rectangle left inside out during a drag still hits and
 * draws correctly. A move or resize runs beginTrack, any number of trackTo calls, then endTrack.
 * Each trackTo recomputes from the rectangle saved at beginTrack, so offsets never add up. The
 * rubber band is kept apart from m_rect and is only handed back by endRubberBand.
 */
#include "capture/crop_tracker.h"

#include <QPainter>
#include <QPen>

namespace folium::capture {

namespace {

// Half-open test: the right and bottom edges lie outside, so a rectangle from x 10 to x 20
// contains 10 through 19.
bool contains(const TrackRect& r, QPoint p)
{
    const TrackRect n = r.normalized();
    return p.x() >= n.left && p.x() < n.right && p.y() >= n.top && p.y() < n.bottom;
}

}  // namespace

QRect CropTracker::handleRect(Hit handle) const
{
    const TrackRect r = m_rect.normalized();
    const int size = m_nHandleSize;
    const bool outside = (m_nStyle & ResizeOutside) != 0;
    // Left/top edges of the handle column and row.
    const int xl = outside ? r.left - size : r.left;
    const int xr = outside ? r.right : r.right - size;
    const int xm = r.left + (r.width() - size) / 2;
    const int yt = outside ? r.top - size : r.top;
    const int yb = outside ? r.bottom : r.bottom - size;
    const int ym = r.top + (r.height() - size) / 2;
    switch (handle) {
    case HitTopLeft: return QRect(xl, yt, size, size);
    case HitTopRight: return QRect(xr, yt, size, size);
    case HitBottomRight: return QRect(xr, yb, size, size);
    case HitBottomLeft: return QRect(xl, yb, size, size);
    case HitTop: return QRect(xm, yt, size, size);
    case HitRight: return QRect(xr, ym, size, size);
    case HitBottom: return QRect(xm, yb, size, size);
    case HitLeft: return QRect(xl, ym, size, size);
    default: return {};
    }
}

TrackRect CropTracker::GetTrueRect() const
{
    TrackRect r = m_rect.normalized();
    if (m_nStyle & ResizeOutside) {
        r.left -= m_nHandleSize;
        r.top -= m_nHandleSize;
        r.right += m_nHandleSize;
        r.bottom += m_nHandleSize;
    }
    return r;
}

CropTracker::Hit CropTracker::HitTest(QPoint point) const
{
    // Handles are tested before the inside, corners first, so a point on a handle always resizes.
    // With outside handles, a point beyond the rectangle can still hit.
    if (m_nStyle & (ResizeInside | ResizeOutside)) {
        for (int h = HitTopLeft; h <= HitLeft; ++h)
            if (handleRect(Hit(h)).contains(point))
                return Hit(h);
    }
    return contains(m_rect, point) ? HitMiddle : HitNothing;
}

void CropTracker::Draw(QPainter& dc) const
{
    dc.save();
    const TrackRect r = m_rect.normalized();
    // A QRect stroked with a 1-pixel pen covers one pixel more than its size, so shrinking by one
    // keeps the outline on the pixels contains() accepts.
    const QRect outline(r.left, r.top, r.width() - 1, r.height() - 1);
    dc.setBrush(Qt::NoBrush);
    if (m_nStyle & DottedLine) {
        // White under black dots: the outline shows on any picture.
        dc.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        dc.drawRect(outline);
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        dc.drawRect(outline);
    } else if (m_nStyle & SolidLine) {
        dc.setPen(QPen(Qt::black, 1, Qt::SolidLine));
        dc.drawRect(outline);
    }
    if (m_nStyle & (ResizeInside | ResizeOutside)) {
        // Handles invert what lies under them.
        dc.setCompositionMode(QPainter::CompositionMode_Difference);
        for (int h = HitTopLeft; h <= HitLeft; ++h)
            dc.fillRect(handleRect(Hit(h)), Qt::white);
    }
    dc.restore();
}

void CropTracker::toggleHandles()
{
    if (m_nStyle & ResizeInside) {
        m_nStyle &= ~ResizeInside;
        m_nStyle |= ResizeOutside;
    } else {
        m_nStyle &= ~ResizeOutside;
        m_nStyle |= ResizeInside;
    }
}

bool CropTracker::beginTrack(QPoint point)
{
    const Hit hit = HitTest(point);
    if (hit == HitNothing)
        return false;
    trackHit_ = hit;
    trackStart_ = point;
    trackOriginal_ = m_rect;
    return true;
}

void CropTracker::trackTo(QPoint point)
{
    if (trackHit_ == HitNothing)
        return;
    // The offset is measured from the press point and applied to the saved rectangle, not to the
    // last position, so repeated calls never drift.
    const int dx = point.x() - trackStart_.x();
    const int dy = point.y() - trackStart_.y();
    TrackRect r = trackOriginal_.normalized();
    switch (trackHit_) {
    case HitMiddle: r.left += dx; r.right += dx; r.top += dy; r.bottom += dy; break;
    case HitTopLeft: r.left += dx; r.top += dy; break;
    case HitTopRight: r.right += dx; r.top += dy; break;
    case HitBottomRight: r.right += dx; r.bottom += dy; break;
    case HitBottomLeft: r.left += dx; r.bottom += dy; break;
    case HitTop: r.top += dy; break;
    case HitRight: r.right += dx; break;
    case HitBottom: r.bottom += dy; break;
    case HitLeft: r.left += dx; break;
    case HitNothing: break;
    }
    // Dragging a handle past the opposite edge leaves the rectangle inside out here; it is
    // normalized only in endTrack.
    m_rect = r;
}

bool CropTracker::endTrack()
{
    if (trackHit_ == HitNothing)
        return false;
    trackHit_ = HitNothing;
    // The comparison is against the rectangle saved at the press, so a drag that returns to its
    // start reports no change.
    if (m_rect != trackOriginal_)
        m_rect = m_rect.normalized();
    return m_rect != trackOriginal_;
}

void CropTracker::beginRubberBand(QPoint point)
{
    bandStart_ = point;
    bandEnd_ = point;
}

void CropTracker::rubberBandTo(QPoint point)
{
    // A point that arrives without beginRubberBand is ignored.
    if (bandStart_)
        bandEnd_ = point;
}

std::optional<TrackRect> CropTracker::rubberBand() const
{
    if (!bandStart_)
        return std::nullopt;
    return TrackRect{bandStart_->x(), bandStart_->y(), bandEnd_.x(), bandEnd_.y()}.normalized();
}

std::optional<TrackRect> CropTracker::endRubberBand()
{
    const auto band = rubberBand();
    bandStart_.reset();
    // The start is cleared first, so a later rubberBand() gives nothing. A band TrackRect counts
    // as empty, such as a click without a drag, returns no rectangle.
    if (!band || band->isEmpty())
        return std::nullopt;
    return band;
}

}  // namespace folium::capture
