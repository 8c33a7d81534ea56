/*
 * Implements the capture control as a widget that polls a CCaptureWindow on a timer. It copies the
 * newest picture into a CDibImage and paints it with a CropTracker drawn over it. Mouse drags
 * either move or resize the crop rectangle, or draw a rubber band. created_ pairs OnCreate with
 * OnDestroy. updateMode_ 1 lets the timer refresh the picture, and CopyToFiles sets it to 0 while
 * stamping and saving. drag_ records which gesture is in progress from press to release.
 */
#include "capture/camlet_ctrl.h"

#include "capture/profile_file.h"
#include "capture/recording_stamp.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace folium::capture {

CCamletCtrl::CCamletCtrl(QWidget* parent)
    : QWidget(parent), captureWindow_(std::make_unique<CCaptureWindow>())
{
    setMouseTracking(true);
    // The crop rectangle comes from the profile before any showing. OnCreate replaces it if it is
    // empty.
    tracker_.m_rect = readCropRect();
}

CCamletCtrl::~CCamletCtrl()
{
    // OnDestroy returns early unless OnCreate ran, so a control that was never shown writes no
    // rectangle.
    OnDestroy();
}

void CCamletCtrl::OnCreate()
{
    created_ = true;
    // The timer starts even if Create fails, in which case OnTimer simply returns at each tick.
    if (!captureWindow_->exists()) {
        captureWindow_->Create(0, 9, this);
        timer_.start(kTimerMs, this);
    }
    TrackRect& r = tracker_.m_rect;
    // A rectangle with zero width or zero height becomes the whole control.
    if (r.top == r.bottom || r.left == r.right)
        r = TrackRect{0, 0, width(), height()};
    tracker_.m_nHandleSize = 8;
    updateMode_ = 1;
    // The solid-line style bit is cleared before the dotted bit is set, so the frame is drawn
    // dotted only.
    tracker_.m_nStyle &= ~CropTracker::SolidLine;
    tracker_.m_nStyle |= CropTracker::DottedLine;
    // The picture covers the whole control: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent, hasCaptureWindow());
}

void CCamletCtrl::OnDestroy()
{
    if (!created_)
        return;
    // The timer stops before the rectangle is written. Clearing created_ makes any second call do
    // nothing.
    timer_.stop();
    writeCropRect(tracker_.m_rect);
    created_ = false;
}

void CCamletCtrl::showEvent(QShowEvent* event)
{
    // Only the first showing runs OnCreate; later showings only pass the event on.
    if (!created_)
        OnCreate();
    QWidget::showEvent(event);
}

void CCamletCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timer_.timerId())
        OnTimer();
    else
        QWidget::timerEvent(event);
}

void CCamletCtrl::OnTimer()
{
    if (!hasCaptureWindow())
        return;
    const QImage frame = captureWindow_->GrabFrame();
    // The first frame is always copied and painted, even when updateMode_ is 0.
    if (frame_.isEmpty()) {
        frame_.CreateFromDib(frame);
        update();
        return;
    }
    // inUpdate_ is set only while the copy runs. A tick that re-enters during that copy returns
    // without copying.
    if (inUpdate_)
        return;
    inUpdate_ = true;
    // With updateMode_ at 0, ticks still grab from the camera but the shown picture stays frozen.
    if (updateMode_ == 1) {
        frame_.CreateFromDib(frame);
        update();
    }
    inUpdate_ = false;
}

void CCamletCtrl::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The damaged area gets the window colour, then the whole control is painted white. Without a
    // camera, the no-device text is drawn over that.
    p.fillRect(event->rect(), palette().window());
    p.fillRect(rect(), Qt::white);
    if (!hasCaptureWindow()) {
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(24);
        p.setFont(font);
        p.setPen(palette().color(QPalette::Dark));
        p.setBackgroundMode(Qt::TransparentMode);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromUtf8(kNoDeviceText));
    }
    // The frame is drawn unscaled at the origin. The tracker is drawn only over a frame, and only
    // while it is visible.
    if (!frame_.isEmpty()) {
        frame_.Draw(p, 0, 0);
        if (trackerVisible_)
            tracker_.Draw(p);
    }
    // The band is drawn only during a band drag, and only while the tracker reports one.
    if (const auto band = tracker_.rubberBand(); band && drag_ == Drag::Band) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(band->left, band->top, band->width(), band->height()));
    }
}

void CCamletCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // A press that the tracker accepts starts moving or resizing the rectangle. Any other left
    // press starts a rubber band.
    if (tracker_.beginTrack(at)) {
        drag_ = Drag::Track;
    } else {
        tracker_.beginRubberBand(at);
        drag_ = Drag::Band;
    }
}

void CCamletCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    switch (drag_) {
    case Drag::Track:
        tracker_.trackTo(at);
        update();
        break;
    case Drag::Band:
        tracker_.rubberBandTo(at);
        update();
        break;
    // The constructor enables mouse tracking, so moves arrive without a button pressed and only
    // update the cursor.
    case Drag::None:
        setTrackerCursor(at);
        break;
    }
}

void CCamletCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    // Releases of other buttons, and releases with no drag in progress, go to QWidget.
    if (event->button() != Qt::LeftButton || drag_ == Drag::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (drag_ == Drag::Track) {
        tracker_.trackTo(at);
        // modified_ is set whenever endTrack reports a change. No code in this control ever clears
        // it.
        if (tracker_.endTrack())
            modified_ = true;
    } else {
        tracker_.rubberBandTo(at);
        // A finished band always beeps. It toggles the rectangle's handles only if the band
        // overlaps the rectangle.
        if (const auto band = tracker_.endRubberBand()) {
            QApplication::beep();
            if (band->intersects(tracker_.GetTrueRect()))
                tracker_.toggleHandles();
        }
    }
    drag_ = Drag::None;
    update();
}

void CCamletCtrl::setTrackerCursor(QPoint point)
{
    switch (tracker_.HitTest(point)) {
    case CropTracker::HitTopLeft:
    case CropTracker::HitBottomRight: setCursor(Qt::SizeFDiagCursor); break;
    case CropTracker::HitTopRight:
    case CropTracker::HitBottomLeft: setCursor(Qt::SizeBDiagCursor); break;
    case CropTracker::HitTop:
    case CropTracker::HitBottom: setCursor(Qt::SizeVerCursor); break;
    case CropTracker::HitLeft:
    case CropTracker::HitRight: setCursor(Qt::SizeHorCursor); break;
    case CropTracker::HitMiddle: setCursor(Qt::SizeAllCursor); break;
    case CropTracker::HitNothing: unsetCursor(); break;
    }
}

bool CCamletCtrl::CopyToClip()
{
    // Returns true even when there is no frame to copy.
    if (!frame_.isEmpty())
        QGuiApplication::clipboard()->setImage(frame_.image());
    return true;
}

bool CCamletCtrl::CopyToFiles(const QString& fileName)
{
    // Freezing updates keeps the timer from replacing the frame between the stamp and the save;
    // the old mode is restored afterwards. The stamp is drawn into frame_ itself, so it stays on
    // screen until the next copy.
    const int mode = updateMode_;
    updateMode_ = 0;
    if (QPainter* dc = frame_.GetMemDC()) {
        stampRecording(*dc, frame_.GetSize().height(), recordingText(platform::clock().now()));
        frame_.ReleaseMemDC();
        update();
    }
    const bool written = frame_.SaveBmp(fileName);
    updateMode_ = mode;
    return written;
}

bool CCamletCtrl::CopyTrackRectToFile(const QString& fileName)
{
    CDibImage part;
    // If the cropped part cannot be copied, the method returns false and no file is written.
    if (!frame_.CopyRect(part, tracker_.m_rect))
        return false;
    return part.SaveBmp(fileName);
}

bool CCamletCtrl::GetFileSource()
{
    // Returns true whether or not a dialog was shown.
    if (hasCaptureWindow())
        captureWindow_->VideoSourceDialog();
    return true;
}

bool CCamletCtrl::GetFileFormat()
{
    if (hasCaptureWindow())
        captureWindow_->VideoFormatDialog();
    return true;
}

void CCamletCtrl::CopyTrackRectToClip()
{
    CDibImage part;
    if (frame_.CopyRect(part, tracker_.m_rect))
        QGuiApplication::clipboard()->setImage(part.image());
}

bool CCamletCtrl::CaptureAVIToFile(const QString& fileName)
{
    if (!hasCaptureWindow())
        return false;
    // The recording is delegated to the capture window, which records 15 seconds at 15 frames per
    // second.
    return captureWindow_->CaptureAvi(fileName);
}

void CCamletCtrl::ShowTrack()
{
    trackerVisible_ = true;
    update();
}

void CCamletCtrl::HideTrack()
{
    trackerVisible_ = false;
    update();
}

void CCamletCtrl::AboutBox()
{
    ui::dialogs().messageBox(QStringLiteral("Camlet 控件 1.0 版"), QStringLiteral("关于 Camlet"),
                             ui::Icon::Information);
}

}  // namespace folium::capture
