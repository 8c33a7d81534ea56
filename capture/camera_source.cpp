/*
 * Presents a Qt Multimedia camera through the FrameSource interface. open() fills Impl's device
 * list and picks an input. Impl::start builds the capture session, camera and video sink, and
 * Impl::stop tears them down. The sink's handler keeps the latest frame at most once per
 * kPreviewMs; grab converts it to a picture only when asked. start and recordSequence each block
 * in a local event loop until the camera or recorder settles, so their callers get a settled
 * answer. The format, device and recording calls need a running camera.
 */
#include "capture/camera_source.h"

#include <QCamera>
#include <QCameraDevice>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace folium::capture {

namespace {

// Example: a 640 x 480 format at 29.97 fps gives "640 x 480 <Qt pixel format name> 30 帧/秒". The
// rate is printed with no decimals.
QString formatText(const QCameraFormat& f)
{
    return QStringLiteral("%1 x %2 %3 %4 帧/秒")
        .arg(f.resolution().width())
        .arg(f.resolution().height())
        .arg(QVideoFrameFormat::pixelFormatToString(f.pixelFormat()))
        .arg(f.maxFrameRate(), 0, 'f', 0);
}

}  // namespace

// How long a camera may take to start.
constexpr int kConnectMs = 3000;

// device is -1 whenever no camera runs. sinceKept stays invalid until a frame has been kept.
// captureFile remembers the last non-empty recording file name across calls.
struct CameraSource::Impl {
    QList<QCameraDevice> inputs;
    int device = -1;
    std::unique_ptr<QMediaCaptureSession> session;
    std::unique_ptr<QCamera> camera;
    std::unique_ptr<QVideoSink> sink;
    QVideoFrame latest;
    QElapsedTimer sinceKept;
    QString captureFile;

    bool start(int index)
    {
        // Stopping first means a bad index leaves nothing running, and selectDevice relies on this
        // when it falls back to the previous device.
        stop();
        if (index < 0 || index >= inputs.size())
            return false;
        session = std::make_unique<QMediaCaptureSession>();
        camera = std::make_unique<QCamera>(inputs[index]);
        sink = std::make_unique<QVideoSink>();
        session->setCamera(camera.get());
        session->setVideoSink(sink.get());
        // The sink is the context object, so this connection ends when stop resets the sink.
        // Frames arriving within kPreviewMs of the last kept frame are dropped. At 30 fps, with
        // about 33 ms between frames, roughly every second frame is kept.
        QObject::connect(sink.get(), &QVideoSink::videoFrameChanged, sink.get(), [this](const QVideoFrame& frame) {
            if (sinceKept.isValid() && sinceKept.elapsed() < kPreviewMs)
                return;
            latest = frame;
            sinceKept.start();
        });
        // Connecting is done when the camera runs or has failed: wait for
        // either, as a driver connection would, so that a camera that cannot
        // be opened counts as missing.
        QEventLoop loop;
        QObject::connect(camera.get(), &QCamera::activeChanged, &loop, &QEventLoop::quit);
        QObject::connect(camera.get(), &QCamera::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(kConnectMs, &loop, &QEventLoop::quit);
        camera->start();
        // The loop runs only if start has not already settled. If the signal had already fired,
        // exec would wait out the full kConnectMs. User input is excluded so clicks are not
        // handled during the wait.
        if (!camera->isActive() && camera->error() == QCamera::NoError)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        // A timeout with no activation also counts as failure. For example, a camera still
        // inactive after 3000 ms with no error is stopped, and start returns false.
        if (!camera->isActive() || camera->error() != QCamera::NoError) {
            stop();
            return false;
        }
        device = index;
        return true;
    }

    void stop()
    {
        // The camera stops and is detached from the session before the sink, camera and session
        // are freed. The session therefore never holds pointers to freed objects.
        if (camera)
            camera->stop();
        if (session) {
            session->setVideoSink(nullptr);
            session->setCamera(nullptr);
        }
        sink.reset();
        camera.reset();
        session.reset();
        // Clearing the kept frame and the timer stops a later start from reporting a frame from
        // the previous camera.
        latest = QVideoFrame();
        sinceKept.invalidate();
        device = -1;
    }
};

CameraSource::CameraSource() : d(std::make_unique<Impl>()) {}

CameraSource::~CameraSource() { d->stop(); }

bool CameraSource::open()
{
    d->inputs = QMediaDevices::videoInputs();
    if (d->inputs.isEmpty())
        return false;
    const QCameraDevice preferred = QMediaDevices::defaultVideoInput();
    int index = 0;
    // The last input equal to the system default wins. If the default is not in the list, index 0
    // is used.
    for (int i = 0; i < d->inputs.size(); ++i)
        if (d->inputs[i] == preferred)
            index = i;
    return d->start(index);
}

void CameraSource::close() { d->stop(); }

QSize CameraSource::frameSize() const
{
    if (!d->camera)
        return {};
    if (d->latest.isValid())
        return d->latest.size();
    // Before the first frame is kept, this reports the configured format's resolution, which can
    // be empty.
    return d->camera->cameraFormat().resolution();
}

QImage CameraSource::grab()
{
    if (!d->camera || !d->latest.isValid())
        return {};
    return d->latest.toImage();
}

QStringList CameraSource::devices() const
{
    QStringList names;
    for (const QCameraDevice& device : d->inputs)
        names << device.description();
    return names;
}

int CameraSource::currentDevice() const { return d->device; }

bool CameraSource::selectDevice(int index)
{
    // Choosing the current index does not restart the camera; it only reports whether one is
    // running.
    if (index == d->device)
        return d->camera != nullptr;
    const int previous = d->device;
    if (d->start(index))
        return true;
    // The previous device is restarted. If there was none (-1), that start fails at its range
    // check. Either way, the selection reports false.
    d->start(previous);
    return false;
}

QList<VideoFormat> CameraSource::formats() const
{
    QList<VideoFormat> list;
    if (!d->camera)
        return list;
    for (const QCameraFormat& f : d->camera->cameraDevice().videoFormats())
        list.append({f.resolution(), formatText(f)});
    return list;
}

int CameraSource::currentFormat() const
{
    if (!d->camera)
        return -1;
    const QCameraFormat current = d->camera->cameraFormat();
    const QList<QCameraFormat> all = d->camera->cameraDevice().videoFormats();
    // The current format is matched against the device's format list. It returns -1 when the
    // format is not in the list.
    for (int i = 0; i < all.size(); ++i)
        if (all[i] == current)
            return i;
    return -1;
}

bool CameraSource::selectFormat(int index)
{
    if (!d->camera)
        return false;
    const QList<QCameraFormat> all = d->camera->cameraDevice().videoFormats();
    if (index < 0 || index >= all.size())
        return false;
    d->camera->setCameraFormat(all[index]);
    // Dropping the kept frame makes frameSize and grab wait for a frame in the new format.
    // Invalidating sinceKept lets the very next frame be kept.
    d->latest = QVideoFrame();
    d->sinceKept.invalidate();
    return true;
}

bool CameraSource::recordSequence(const QString& fileName, int framesPerSecond, int seconds)
{
    if (!d->camera || !d->camera->isActive() || framesPerSecond <= 0 || seconds <= 0)
        return false;
    QMediaFormat format;
    format.setFileFormat(QMediaFormat::AVI);
    format.setVideoCodec(QMediaFormat::VideoCodec::MotionJPEG);
    // Returns false when the platform cannot encode motion-JPEG AVI.
    if (!format.isSupported(QMediaFormat::Encode))
        return false;

    QMediaRecorder recorder;
    recorder.setMediaFormat(format);
    recorder.setVideoFrameRate(framesPerSecond);
    // An empty name reuses the previous captureFile. If no name was ever given, no output location
    // is set and the recorder uses its default.
    if (!fileName.isEmpty())
        d->captureFile = fileName;
    if (!d->captureFile.isEmpty())
        recorder.setOutputLocation(QUrl::fromLocalFile(d->captureFile));
    d->session->setRecorder(&recorder);

    bool failed = false;
    QEventLoop loop;
    QObject::connect(&recorder, &QMediaRecorder::errorOccurred, &loop, [&] {
        failed = true;
        loop.quit();
    });
    QObject::connect(&recorder, &QMediaRecorder::recorderStateChanged, &loop,
                     [&](QMediaRecorder::RecorderState state) {
                         if (state == QMediaRecorder::StoppedState)
                             loop.quit();
                     });
    // The time limit is seconds × 1000 ms, so 15 seconds stops the recorder after 15000 ms.
    // Reaching the stopped state then ends the loop.
    QTimer::singleShot(seconds * 1000, &loop, [&] { recorder.stop(); });
    recorder.record();
    if (recorder.recorderState() != QMediaRecorder::StoppedState && !failed)
        loop.exec();
    // If the loop ended while the recorder was still running (for example, on an error), this
    // stops it and waits up to 5000 ms for the stopped state.
    if (recorder.recorderState() != QMediaRecorder::StoppedState) {
        recorder.stop();
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        if (recorder.recorderState() != QMediaRecorder::StoppedState)
            loop.exec();
    }
    d->session->setRecorder(nullptr);
    const QString written = recorder.actualLocation().toLocalFile();
    // A recording counts only with no error and a non-empty file. For example, a 0-byte file at
    // the actual location returns false.
    return !failed && recorder.error() == QMediaRecorder::NoError && !written.isEmpty()
        && QFileInfo(written).size() > 0;
}

}  // namespace folium::capture
