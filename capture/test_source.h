#pragma once
// A frame source of known pictures, for tests and previews without a camera.
// Frame n has the pixel knownPixel(x, y, n) everywhere; the frame number
// stays 0 unless the source is set moving (then every grab advances it).
// It offers one input and three formats, and cannot record.

#include "capture/frame_source.h"

namespace folium::capture {

class TestSource final : public FrameSource {
public:
    // `available` false: there is no input (open fails), as without a camera.
    explicit TestSource(bool available = true);

    static QRgb knownPixel(int x, int y, int number);
    static QImage knownFrame(QSize size, int number);

    void setMoving(bool moving) { moving_ = moving; }
    int grabs() const { return grabs_; }          // frames handed out
    int frameNumber() const { return number_; }   // of the last frame handed out
    bool isOpen() const { return open_; }

    bool open() override;
    void close() override;
    QSize frameSize() const override;
    QImage grab() override;
    QStringList devices() const override;
    int currentDevice() const override;
    bool selectDevice(int index) override;
    QList<VideoFormat> formats() const override;
    int currentFormat() const override { return format_; }
    bool selectFormat(int index) override;
    bool recordSequence(const QString& fileName, int framesPerSecond, int seconds) override;

private:
    bool available_;
    bool open_ = false;
    bool moving_ = false;
    int format_ = 0;
    int grabs_ = 0;
    int number_ = 0;
};

}  // namespace folium::capture
