/*
 * Serves computed frames through the FrameSource interface. open and close gate every query, the
 * selected format indexes a fixed list of three sizes, and grab renders knownFrame for the current
 * frame number while counting each grab.
 */
#include "capture/test_source.h"

namespace folium::capture {

namespace {

const QList<QSize>& sizes()
{
    // Format index order: 0 is 320 by 240, the default.
    static const QList<QSize> list{QSize(320, 240), QSize(160, 120), QSize(640, 480)};
    return list;
}

}  // namespace

TestSource::TestSource(bool available) : available_(available) {}

QRgb TestSource::knownPixel(int x, int y, int number)
{
    // Red and green repeat x and y modulo 256; blue is 64 + 8 * number, plus 96 on alternate
    // 32-pixel squares. For x 40, y 10, number 3 this gives rgb(40, 10, 184).
    return qRgb(x & 255, y & 255, (64 + 8 * number + ((x / 32 + y / 32) & 1) * 96) & 255);
}

QImage TestSource::knownFrame(QSize size, int number)
{
    QImage frame(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = knownPixel(x, y, number);
    }
    return frame;
}

bool TestSource::open()
{
    open_ = available_;
    return open_;
}

void TestSource::close() { open_ = false; }

QSize TestSource::frameSize() const { return open_ ? sizes().at(format_) : QSize(); }

QImage TestSource::grab()
{
    if (!open_)
        return {};
    // The first grab keeps number 0, so a moving source yields frames 0, 1, 2 and so on.
    if (moving_ && grabs_ > 0)
        ++number_;
    ++grabs_;
    return knownFrame(sizes().at(format_), number_);
}

QStringList TestSource::devices() const
{
    return available_ ? QStringList{QStringLiteral("测试图像")} : QStringList{};
}

int TestSource::currentDevice() const { return open_ ? 0 : -1; }

bool TestSource::selectDevice(int index) { return open_ && index == 0; }

QList<VideoFormat> TestSource::formats() const
{
    QList<VideoFormat> list;
    if (!available_)
        return list;
    for (const QSize& s : sizes())
        list.append({s, QStringLiteral("%1 x %2 RGB32").arg(s.width()).arg(s.height())});
    return list;
}

bool TestSource::selectFormat(int index)
{
    if (!open_ || index < 0 || index >= sizes().size())
        return false;
    format_ = index;
    return true;
}

bool TestSource::recordSequence(const QString&, int, int) { return false; }

}  // namespace folium::capture
