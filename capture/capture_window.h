#pragma once
// CCaptureWindow: connects the control to its frame source. It connects the
// default input, keeps the latest frame, grabs frames on request, shows the
// source and format dialogs and records AVI sequences.
//
// At most one capture window per process holds the camera: a second Create
// is refused while the first lives. The "window" is the place the capture
// picture would take in the control: at (x, y), 160 x 120 until the video
// format is known, then the format's size. It is never shown.

#include "capture/frame_source.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>

#include <memory>

class QWidget;

namespace folium::capture {

class CCaptureWindow {
public:
    CCaptureWindow();
    ~CCaptureWindow();
    CCaptureWindow(const CCaptureWindow&) = delete;
    CCaptureWindow& operator=(const CCaptureWindow&) = delete;

    // Connects the input made by makeFrameSource(). False (and no window for
    // the rest of this object's life) when another capture window is active,
    // when this one already has a window, or when no input can be connected.
    bool Create(int x, int y, QWidget* parent);
    bool exists() const { return source_ != nullptr; }

    // Re-reads the video format and fits the buffer and the window to it.
    void ReadVideoFormat();
    // The newest frame: the one kept when it arrived 20 ms ago or less,
    // otherwise a new one from the source. Null when no format is known.
    QImage GrabFrame();

    // The dialogs listing the inputs and their formats; true when the
    // operator confirmed a choice. False without a window.
    bool VideoFormatDialog();
    bool VideoSourceDialog();

    // A sequence of 15 frames per second for 15 seconds.
    bool CaptureAvi(const QString& fileName);
    // An empty file name records into the file of the previous recording.
    bool CaptureSequence(const QString& fileName, int framesPerSecond, int timeLimitSeconds);

    QRect geometry() const { return geometry_; }
    QSize formatSize() const { return format_; }
    FrameSource* source() const { return source_.get(); }
    QWidget* parentWidget() const { return parent_; }

    static CCaptureWindow* active();
    // A frame younger than this is handed out again instead of grabbing.
    static constexpr int kReuseFrameMs = 20;

private:
    std::unique_ptr<FrameSource> source_;
    QWidget* parent_ = nullptr;
    QImage buffer_;
    QElapsedTimer lastFrame_;
    QSize format_;
    QRect geometry_;
    bool failed_ = false;
};

}  // namespace folium::capture
