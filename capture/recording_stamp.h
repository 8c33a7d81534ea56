#pragma once
// The recording stamp that CopyToFiles writes on the frame: "REC" with the
// time (hours:minutes:seconds) and the date (month/day/two-digit year), in
// RGB(196, 0, 0) on a transparent background with the default font, its top
// left corner at x 16 and y (frame height - 16).

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QString>

class QPainter;

namespace folium::capture {

inline constexpr QRgb kStampColour = 0xFFC40000;  // RGB(196, 0, 0)

// "REC 14:05:09 03/07/26"
QString recordingText(const QDateTime& when);
// Where the stamp's top left corner goes on a frame of that height.
QPoint stampOrigin(int frameHeight);
// Writes the text on a frame of that height drawn on `dc` (no smoothing:
// every stamp pixel has the stamp colour).
void stampRecording(QPainter& dc, int frameHeight, const QString& text);

}  // namespace folium::capture
