#pragma once
// The camera: the system's default video input stands for the first capture
// driver. Frames arrive through a video sink; one is kept about every 66 ms
// (the preview rate) and turned into a picture only when it is grabbed.
// Recording writes a motion-JPEG AVI through the platform's media recorder
// where the platform offers that format.

#include "capture/frame_source.h"

#include <memory>

namespace folium::capture {

class CameraSource final : public FrameSource {
public:
    CameraSource();
    ~CameraSource() override;

    bool open() override;
    void close() override;
    QSize frameSize() const override;
    QImage grab() override;
    QStringList devices() const override;
    int currentDevice() const override;
    bool selectDevice(int index) override;
    QList<VideoFormat> formats() const override;
    int currentFormat() const override;
    bool selectFormat(int index) override;
    bool recordSequence(const QString& fileName, int framesPerSecond, int seconds) override;

    // Preview rate: at most one frame is kept per this many milliseconds.
    static constexpr int kPreviewMs = 66;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace folium::capture
