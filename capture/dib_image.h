#pragma once
// CDibImage: the control's latest camera frame as a bitmap compatible with the
// display (32 bits per pixel), drawn, cut and written as a .BMP file.
//
//   CreateFromDib(frame)         make (or refresh in place) the bitmap from a frame
//   Draw(painter, x, y)          copy the whole bitmap to (x, y)
//   GetSize()                    0 x 0 without a bitmap
//   GetMemDC() / ReleaseMemDC()  a painter on the bitmap while it is drawn on
//   CopyRect(target, rect)       the part inside rect into a new bitmap of rect's size
//   SaveBmp(fileName)            the .BMP file; a null name asks for one
//
// Failures come back as false and are not shown to the user.

#include "capture/track_rect.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>

namespace folium::capture {

class CDibImage {
public:
    CDibImage();
    ~CDibImage();
    CDibImage(const CDibImage&) = delete;
    CDibImage& operator=(const CDibImage&) = delete;

    // Refused while the bitmap is being drawn on (GetMemDC) and for a null frame.
    bool CreateFromDib(const QImage& frame);
    void Draw(QPainter& dc, int x, int y,
              QPainter::CompositionMode rop = QPainter::CompositionMode_Source) const;
    QSize GetSize() const;
    QPainter* GetMemDC();
    void ReleaseMemDC();
    // The part of this bitmap inside `rect` at the target's (0, 0); what lies
    // outside this bitmap stays white. False for a rectangle without area.
    bool CopyRect(CDibImage& target, const TrackRect& rect) const;
    bool SaveBmp(const QString& fileName) const;

    bool isEmpty() const { return bitmap_.isNull(); }
    const QImage& image() const { return bitmap_; }
    void clear();

private:
    QImage bitmap_;
    std::unique_ptr<QPainter> memDC_;
};

// Writes a picture as a .BMP file, replacing the file only when the whole
// file was written: a failed write leaves no file behind. Only at that name: a
// symbolic link, another user's file or anything but a plain file there is
// refused (platform::OutputFile), false.
bool writeBmpFile(const QImage& picture, const QString& fileName);

}  // namespace folium::capture
