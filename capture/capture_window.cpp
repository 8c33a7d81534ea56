/*
 * Wraps one FrameSource behind the capture-window calls. A file-level pointer marks the single
 * active window, and Create refuses a second while it is set. A failed Create is never retried.
 * GrabFrame learns the frame size lazily and serves the buffered image again within kReuseFrameMs.
 * The dialogs re-read the format after they close.
 */
#include "capture/capture_window.h"

#include "capture/capture_dialogs.h"

namespace folium::capture {

namespace {

CCaptureWindow* activeWindow = nullptr;

}  // namespace

CCaptureWindow* CCaptureWindow::active() { return activeWindow; }

CCaptureWindow::CCaptureWindow() = default;

CCaptureWindow::~CCaptureWindow()
{
    // Only the active window closes its source and clears the active pointer.
    buffer_ = QImage();
    if (activeWindow == this) {
        if (source_)
            source_->close();
        activeWindow = nullptr;
    }
}

bool CCaptureWindow::Create(int x, int y, QWidget* parent)
{
    // Create refuses while another window is active, after a successful Create, and after any
    // failed attempt.
    if (activeWindow || source_ || failed_)
        return false;
    std::unique_ptr<FrameSource> source = makeFrameSource();
    if (!source || !source->open()) {
        failed_ = true;
        return false;
    }
    source_ = std::move(source);
    parent_ = parent;
    // The window is 160 x 120 until ReadVideoFormat learns the real frame size.
    geometry_ = QRect(x, y, 160, 120);
    ReadVideoFormat();
    activeWindow = this;
    return true;
}

void CCaptureWindow::ReadVideoFormat()
{
    const QSize size = source_ ? source_->frameSize() : QSize();
    // An empty size clears the buffer and the format, so the next GrabFrame asks the source again.
    if (size.isEmpty()) {
        buffer_ = QImage();
        format_ = QSize();
        lastFrame_.invalidate();
        return;
    }
    // A new size drops the buffered frame, so the next grab fetches a fresh one.
    if (size != format_) {
        buffer_ = QImage();
        lastFrame_.invalidate();
    }
    format_ = size;
    geometry_.setSize(size);
}

QImage CCaptureWindow::GrabFrame()
{
    if (!source_)
        return {};
    if (format_.isEmpty())
        ReadVideoFormat();  // a camera tells its format with its first frame
    if (format_.isEmpty())
        return {};
    // A grab within kReuseFrameMs of the last successful one returns the same image without asking
    // the source.
    if (!buffer_.isNull() && lastFrame_.isValid() && lastFrame_.elapsed() <= kReuseFrameMs)
        return buffer_;
    const QImage frame = source_->grab();
    // A null grab keeps the previous buffer. A frame of a new size updates both the format and the
    // geometry.
    if (!frame.isNull()) {
        buffer_ = frame;
        lastFrame_.start();
        if (frame.size() != format_) {
            format_ = frame.size();
            geometry_.setSize(format_);
        }
    }
    return buffer_;
}

bool CCaptureWindow::VideoFormatDialog()
{
    if (!source_)
        return false;
    const bool chosen = runFormatDialog(*source_, parent_);
    // The format is re-read whether the dialog was accepted or cancelled.
    ReadVideoFormat();
    return chosen;
}

bool CCaptureWindow::VideoSourceDialog()
{
    if (!source_)
        return false;
    const bool chosen = runSourceDialog(*source_, parent_);
    ReadVideoFormat();
    return chosen;
}

// Records at 15 frames per second for 15 seconds.
bool CCaptureWindow::CaptureAvi(const QString& fileName) { return CaptureSequence(fileName, 15, 15); }

bool CCaptureWindow::CaptureSequence(const QString& fileName, int framesPerSecond, int timeLimitSeconds)
{
    if (!source_)
        return false;
    return source_->recordSequence(fileName, framesPerSecond, timeLimitSeconds);
}

}  // namespace folium::capture
