/*
 * Formats the recording stamp and paints it on a frame: recordingText gives the time-and-date
 * text, stampOrigin places it 16 pixels from the left and bottom edges, and stampRecording draws
 * it unsmoothed in the stamp colour.
 */
#include "capture/recording_stamp.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

namespace folium::capture {

QString recordingText(const QDateTime& when)
{
    return QStringLiteral("REC %1 %2")
        .arg(when.time().toString(QStringLiteral("HH:mm:ss")),
             when.date().toString(QStringLiteral("MM/dd/yy")));
}

// For a 240-high frame this gives (16, 224).
QPoint stampOrigin(int frameHeight) { return QPoint(16, frameHeight - 16); }

void stampRecording(QPainter& dc, int frameHeight, const QString& text)
{
    // save and restore leave the caller's painter settings as they were.
    dc.save();
    QFont font = QGuiApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    dc.setFont(font);
    dc.setRenderHint(QPainter::TextAntialiasing, false);
    dc.setBackgroundMode(Qt::TransparentMode);
    dc.setPen(QColor::fromRgb(kStampColour));
    const QPoint origin = stampOrigin(frameHeight);
    dc.drawText(QRect(origin, QSize(10000, 1000)), Qt::AlignLeft | Qt::AlignTop, text);
    dc.restore();
}

}  // namespace folium::capture
