/*
 * Draws the launcher's artwork in code: a blue diagonal gradient backdrop, and square rounded
 * tiles that each carry a vertical gradient and one bold white character. Program icons take their
 * colour from a ten-colour table and their character from a fixed string, both by list position.
 * Toolbar and launcher icons use fixed colours and characters.
 */
#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace folium::launcher {

namespace {

const QColor kTileColours[] = {
    QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0x6a, 0x1b, 0x9a),
    QColor(0xef, 0x6c, 0x00), QColor(0x00, 0x83, 0x8f), QColor(0xad, 0x14, 0x57),
    QColor(0x45, 0x5a, 0x64), QColor(0x4e, 0x34, 0x2e), QColor(0x28, 0x35, 0x93),
    QColor(0xc6, 0x28, 0x28),
};

QPixmap tile(int size, const QColor& colour, const QString& glyph) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, colour.lighter(130));
    fill.setColorAt(1, colour);
    QPainterPath path;
    // The path is inset one pixel so the 1-pixel outline stays inside the pixmap; the corner
    // radius is size/6, which is 8 for a 48-pixel tile.
    path.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    painter.fillPath(path, fill);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.drawPath(path);
    QFont font = painter.font();
    // The character is about 55% of the tile's height: 48*11/20 gives 26 pixels, and 32 gives 17.
    font.setPixelSize(size * 11 / 20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

}  // namespace

void paintBackdrop(QPainter& painter, const QRect& area) {
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setColorAt(0, QColor(0x1a, 0x3a, 0x6b));
    fill.setColorAt(1, QColor(0x3d, 0x7a, 0xb8));
    painter.fillRect(area, fill);
}

QIcon programIcon(int index, const QString& caption) {
    // Index 1 takes the first colour and index 10 the last; index 11 wraps back to the first.
    // Adding 10 sends index 0 to the last colour instead of a negative subscript.
    const QColor colour = kTileColours[(index - 1 + 10) % 10];
    // One telling character per program, in list order.
    static const QString glyphs = QStringLiteral("采编刊读流报检M网管");
    // Indexes below 1 or past the string's ten characters show the caption's first character
    // instead.
    const QString glyph = index >= 1 && index <= glyphs.size() ? glyphs.mid(index - 1, 1) : caption.left(1);
    QIcon icon;
    // Two sizes let the icon pick the closer one for where it is drawn.
    icon.addPixmap(tile(48, colour, glyph));
    icon.addPixmap(tile(32, colour, glyph));
    return icon;
}

QIcon toolbarIcon(int image) {
    switch (image) {
    case 1: return QIcon(tile(24, QColor(0x15, 0x65, 0xc0), QStringLiteral("换")));
    case 2: return QIcon(tile(24, QColor(0x2e, 0x7d, 0x32), QStringLiteral("?")));
    // Any image number other than 1 or 2 gets the red tile.
    default: return QIcon(tile(24, QColor(0xc6, 0x28, 0x28), QStringLiteral("退")));
    }
}

QIcon launcherIcon() {
    return QIcon(tile(32, QColor(0x1a, 0x3a, 0x6b), QStringLiteral("书")));
}

}  // namespace folium::launcher
