/*
 * Keeps the latest frame as a 32-bit image that the control can draw, paint on, cut and save. A
 * painter from GetMemDC stays open on the bitmap until ReleaseMemDC, clear or destruction. While
 * it is open, CreateFromDib and CopyRect into this object are refused, so the bitmap is never
 * replaced under an active painter. Saving goes through ToPackedDib, then writes the file header
 * and the block to one output file that is committed at the end.
 */
#include "capture/dib_image.h"

#include "capture/packed_dib.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/output_file.h"

#include <algorithm>
#include <cstring>

namespace folium::capture {

CDibImage::CDibImage() = default;

// Ends any open painter before the bitmap it paints on is destroyed.
CDibImage::~CDibImage() { ReleaseMemDC(); }

bool CDibImage::CreateFromDib(const QImage& frame)
{
    if (frame.isNull() || memDC_)
        return false;
    const QImage pixels = frame.format() == QImage::Format_RGB32 ? frame : frame.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull())
        return false;
    // A frame of the same size is copied row by row, width x 4 bytes per row, into the existing
    // buffer. Any other size takes a deep copy, so the bitmap never shares data with the caller's
    // frame.
    if (!bitmap_.isNull() && bitmap_.size() == pixels.size()) {
        // Same size: the rows go into the bitmap that is already there.
        const size_t rowBytes = size_t(pixels.width()) * 4;
        for (int y = 0; y < pixels.height(); ++y)
            std::memcpy(bitmap_.scanLine(y), pixels.constScanLine(y), rowBytes);
        return true;
    }
    bitmap_ = pixels.copy();
    return !bitmap_.isNull();
}

void CDibImage::Draw(QPainter& dc, int x, int y, QPainter::CompositionMode rop) const
{
    if (bitmap_.isNull())
        return;
    const auto old = dc.compositionMode();
    dc.setCompositionMode(rop);
    dc.drawImage(x, y, bitmap_);
    dc.setCompositionMode(old);
}

QSize CDibImage::GetSize() const { return bitmap_.isNull() ? QSize(0, 0) : bitmap_.size(); }

QPainter* CDibImage::GetMemDC()
{
    // Only one painter may be active on an image, so any earlier one is ended first.
    ReleaseMemDC();
    if (bitmap_.isNull())
        return nullptr;
    memDC_ = std::make_unique<QPainter>(&bitmap_);
    return memDC_.get();
}

void CDibImage::ReleaseMemDC()
{
    if (memDC_) {
        memDC_->end();
        memDC_.reset();
    }
}

void CDibImage::clear()
{
    ReleaseMemDC();
    bitmap_ = QImage();
}

bool CDibImage::CopyRect(CDibImage& target, const TrackRect& rect) const
{
    if (rect.isEmpty() || target.memDC_)
        return false;
    QImage part(rect.width(), rect.height(), QImage::Format_RGB32);
    if (part.isNull())
        return false;
    part.fill(Qt::white);
    if (!bitmap_.isNull()) {
        QPainter p(&part);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Drawing at the negated corner puts rect's top-left at (0, 0): for left 10 and top 20,
        // the bitmap goes to (-10, -20). Source mode copies the pixels without blending.
        p.drawImage(-rect.left, -rect.top, bitmap_);
    }
    target.bitmap_ = part;
    return true;
}

bool CDibImage::SaveBmp(const QString& fileName) const
{
    if (bitmap_.isNull())
        return false;
    QString name = fileName;
    // Only a null name opens the dialog. An empty but non-null name reaches writeBmpFile and fails
    // there.
    if (name.isNull()) {
        ui::FileRequest request;
        request.filter = QStringLiteral("Image files (*.BMP)|*.BMP");
        request.defaultSuffix = QStringLiteral("BMP");
        const auto chosen = ui::dialogs().saveFileName(request);
        if (!chosen)
            return false;
        name = *chosen;
    }
    return writeBmpFile(bitmap_, name);
}

bool writeBmpFile(const QImage& picture, const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    const QByteArray block = ToPackedDib(picture);
    if (block.isEmpty())
        return false;
    try {
        platform::OutputFile file(fileName);
        // The file header is computed from the finished block, so its sizes and pixel offset match
        // what follows it.
        file.write(bmpFileHeader(block));
        file.write(block);
        file.commit();
    } catch (const platform::OutputError&) {
        return false;
    }
    return true;
}

}  // namespace folium::capture
