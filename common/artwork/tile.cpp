/*
 * Paints a rounded tile into a transparent pixmap. The fill is a vertical gradient from the
 * lightened colour at the top to the colour itself at the bottom, under a one-pixel outline in the
 * darkened colour. The glyph is drawn in bold white, centred. tileIcon collects one such pixmap
 * for each requested size.
 */
#include "common/artwork/tile.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

namespace folium::ui {

QPixmap tile(int size, const QColor& colour, const QString& glyph, const TileStyle& style) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, colour.lighter(style.highlight));
    fill.setColorAt(1, colour);
    const qreal radius = size * style.cornerShare;
    QPainterPath path;
    // The rectangle is inset by one pixel so the one-pixel outline stays inside the pixmap; the
    // corners outside the path keep the transparent fill.
    path.addRoundedRect(QRectF(1, 1, size - 2, size - 2), radius, radius);
    painter.fillPath(path, fill);
    painter.setPen(QPen(colour.darker(style.edge), 1));
    painter.drawPath(path);
    QFont font = painter.font();
    // Integer arithmetic with a floor of one pixel: size 16 at 55 percent gives 880 / 100 = 8
    // pixels.
    font.setPixelSize(std::max(1, size * style.glyphPercent / 100));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

QIcon tileIcon(const QColor& colour, const QString& glyph, std::initializer_list<int> sizes,
               const TileStyle& style) {
    QIcon icon;
    for (int size : sizes) icon.addPixmap(tile(size, colour, glyph, style));
    return icon;
}

}  // namespace folium::ui
