/*
 * Draws laid-out pages onto any paged device by scaling each item's twip rectangle to device dots.
 * paintPages fits the device to the report's page layout, opens one painter and calls paintPage
 * for each page, starting a new device page before every page after the first. paintPage sends
 * each item by its kind to the text, barcode, picture or line drawing.
 */
#include "common/report/painting.h"

#include "common/barcode/code39.h"
#include "common/report/fonts.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

namespace folium::report {

namespace {

// Lines are 15 twips (one screen pixel) wide.
constexpr double kLineWidth = 15;

Qt::Alignment textAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Center: return Qt::AlignHCenter;
    case Alignment::Left: break;
    }
    return Qt::AlignLeft;
}

void drawText(QPainter& painter, const QRectF& box, const QString& text, const QFont& font, Alignment alignment)
{
    // save and restore confine the clip, font and pen to this one text, so they never carry over
    // to the next item.
    painter.save();
    // Clipped at the sides only: a box a little lower than the font's line keeps its descenders.
    painter.setClipRect(box.adjusted(0, -box.height(), 0, box.height()), Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, int(textAlignment(alignment) | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip),
                     text);
    painter.restore();
}

// Strips one "*" from each end after trimming: " *A12* " becomes "A12".
QString barcodeDigits(const QString& text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1Char('*')))
        digits.remove(0, 1);
    if (digits.endsWith(QLatin1Char('*')))
        digits.chop(1);
    return digits;
}

void drawBarcode(QPainter& painter, const QRectF& box, const PageItem& item)
{
    if (item.text.trimmed().isEmpty())
        return;
    if (barcode::barcodeFontInstalled(item.font.face)) {
        QFont font(item.font.face.trimmed());
        // A size of zero or less falls back to 24 points.
        font.setPointSizeF(item.font.pointSize > 0 ? item.font.pointSize : 24);
        font.setBold(item.font.bold);
        drawText(painter, box, item.text, font, item.alignment);
        return;
    }
    // When the bars cannot be drawn, the text prints in the ordinary report font instead.
    if (!barcode::drawCode39(painter, box, barcodeDigits(item.text)))
        drawText(painter, box, item.text, printFont(item.font), item.alignment);
}

// The picture fills as much of the box as its proportions allow, centred, on white.
void drawPicture(QPainter& painter, const QRectF& box, const QByteArray& bytes)
{
    QImage picture;
    // An empty or unreadable image draws nothing, not even the white background.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return;
    QSizeF size = picture.size();
    // A 200 by 100 image in a 300 by 300 box scales to 300 by 150 and sits 75 below the box's top.
    size.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.fillRect(box, Qt::white);
    painter.drawImage(target, picture);
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, double sx, double sy)
{
    for (const PageItem& item : page.items) {
        const QRectF box(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx, item.rect.height() * sy);
        switch (item.kind) {
        case ItemKind::Line: {
            painter.save();
            // The pen is never thinner than one device unit; at 1200 dpi sy is 1200/1440, so the
            // 15-twip line is 12.5 dots wide.
            painter.setPen(QPen(Qt::black, std::max(1.0, kLineWidth * sy)));
            painter.drawLine(box.topLeft(), box.topLeft() + QPointF(box.width(), box.height()));
            painter.restore();
            break;
        }
        case ItemKind::Text:
            drawText(painter, box, item.text, printFont(item.font), item.alignment);
            break;
        case ItemKind::Barcode:
            drawBarcode(painter, box, item);
            break;
        case ItemKind::Picture:
            drawPicture(painter, box, item.picture);
            break;
        }
    }
}

bool paintPages(const LaidOutReport& report, QPagedPaintDevice& device)
{
    device.setPageLayout(report.page.pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Dots per twip: the device's logical DPI over 1440.
    const double sx = device.logicalDpiX() / double(kTwipsPerInch);
    const double sy = device.logicalDpiY() / double(kTwipsPerInch);
    for (qsizetype p = 0; p < report.pages.size(); ++p) {
        if (p > 0)
            device.newPage();
        paintPage(painter, report.pages[p], sx, sy);
    }
    return painter.end();
}

}  // namespace folium::report
