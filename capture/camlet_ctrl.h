#pragma once
// CCamletCtrl (Camlet): the capture control. It shows the camera picture,
// keeps a crop rectangle over it, and hands the frame or its cropped part to
// the clipboard or to a .BMP file.
//
// Life cycle: the constructor reads the crop rectangle from the profile
// (profile_file.h); the first showing connects the camera (capture window at
// (0, 9)), starts the 100 ms grab timer and, when the rectangle is empty,
// sets it to the whole control; the destructor writes the rectangle back.
// Without a camera the control shows "找不到捕捉设备" and the methods that
// need the camera do nothing.
//
// The methods are invokable by name (QMetaObject::invokeMethod), declared in
// their dispatch order:
//   1 CopyToClip()                 whole frame to the clipboard; true
//   2 CopyToFiles(file)            stamps "REC time date" on the frame, writes it whole
//   3 CopyTrackRectToFile(file)    the part inside the crop rectangle as a .BMP
//   4 GetFileSource()              the video source dialog; true
//   5 GetFileFormat()              the video format dialog; true
//   6 CopyTrackRectToClip()        the cropped part to the clipboard
//   7 CaptureAVIToFile(file)       a 15-second AVI at 15 frames per second
//   8 ShowTrack()  9 HideTrack()   show or hide the rectangle
//   AboutBox()                     the about box
// The file methods return false when the file was not written (and then
// leave no file); CaptureAVIToFile returns false when nothing was recorded.

#include "capture/capture_window.h"
#include "capture/crop_tracker.h"
#include "capture/dib_image.h"

#include <QBasicTimer>
#include <QWidget>

#include <memory>

namespace folium::capture {

inline constexpr char kNoDeviceText[] = "找不到捕捉设备";

class CCamletCtrl : public QWidget {
    Q_OBJECT

public:
    explicit CCamletCtrl(QWidget* parent = nullptr);
    ~CCamletCtrl() override;

    Q_INVOKABLE bool CopyToClip();
    Q_INVOKABLE bool CopyToFiles(const QString& fileName);
    Q_INVOKABLE bool CopyTrackRectToFile(const QString& fileName);
    Q_INVOKABLE bool GetFileSource();
    Q_INVOKABLE bool GetFileFormat();
    Q_INVOKABLE void CopyTrackRectToClip();
    Q_INVOKABLE bool CaptureAVIToFile(const QString& fileName);
    Q_INVOKABLE void ShowTrack();
    Q_INVOKABLE void HideTrack();
    Q_INVOKABLE void AboutBox();

    // The state, for the host and for tests.
    bool isCreated() const { return created_; }
    bool hasCaptureWindow() const { return captureWindow_ && captureWindow_->exists(); }
    const CCaptureWindow& captureWindow() const { return *captureWindow_; }
    const CDibImage& frameBitmap() const { return frame_; }
    int updateMode() const { return updateMode_; }
    const CropTracker& tracker() const { return tracker_; }
    TrackRect trackRect() const { return tracker_.m_rect; }
    bool trackerVisible() const { return trackerVisible_; }
    bool isModified() const { return modified_; }

    static constexpr int kTimerMs = 100;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnCreate();
    void OnTimer();
    void OnDestroy();
    void setTrackerCursor(QPoint point);

    std::unique_ptr<CCaptureWindow> captureWindow_;
    CDibImage frame_;
    int updateMode_ = 1;
    CropTracker tracker_;
    bool trackerVisible_ = true;

    bool created_ = false;
    bool inUpdate_ = false;
    bool modified_ = false;
    QBasicTimer timer_;
    enum class Drag { None, Track, Band } drag_ = Drag::None;
};

using Camlet = CCamletCtrl;

}  // namespace folium::capture
