#pragma once
// Where the control's frames come from: a video input (a camera) or a source
// of known pictures. The capture window (capture_window.h) holds one source
// while it is connected.
//
//   open()            connect the default input; false when there is none
//   frameSize()       the size of the current video format (empty while unknown)
//   grab()            the newest frame (null when none has arrived)
//   devices()/selectDevice(i)   the inputs the source dialog lists
//   formats()/selectFormat(i)   the formats of the current input (format dialog)
//   recordSequence(file, fps, seconds)  a motion-JPEG AVI; false when the
//                     source cannot record or the recording failed
//
// makeFrameSource() makes the sources of the process: the camera source
// unless setFrameSourceFactory installed another maker (tests, previews).

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace folium::capture {

struct VideoFormat {
    QSize size;
    QString description;  // "640 x 480 YUYV 30 帧/秒"
};

class FrameSource {
public:
    virtual ~FrameSource() = default;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual QSize frameSize() const = 0;
    virtual QImage grab() = 0;

    virtual QStringList devices() const = 0;
    virtual int currentDevice() const = 0;
    virtual bool selectDevice(int index) = 0;
    virtual QList<VideoFormat> formats() const = 0;
    virtual int currentFormat() const = 0;
    virtual bool selectFormat(int index) = 0;

    virtual bool recordSequence(const QString& fileName, int framesPerSecond, int seconds) = 0;
};

using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>()>;

// Installs the maker of frame sources (an empty function: the camera source).
void setFrameSourceFactory(FrameSourceFactory factory);
std::unique_ptr<FrameSource> makeFrameSource();

// Installs a maker for the lifetime of the scope, then puts the previous one back.
class FrameSourceScope {
public:
    explicit FrameSourceScope(FrameSourceFactory factory);
    ~FrameSourceScope();
    FrameSourceScope(const FrameSourceScope&) = delete;
    FrameSourceScope& operator=(const FrameSourceScope&) = delete;

private:
    FrameSourceFactory previous_;
};

}  // namespace folium::capture
