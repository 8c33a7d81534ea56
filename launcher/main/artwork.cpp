/*
 * Draws the launcher's pictures in code: a diagonal gradient for the backdrop, and coloured tiles
 * carrying one character for the program, toolbar and window icons.
 */
#include "artwork.h"

#include "common/artwork/tile.h"

#include <QLinearGradient>
#include <QPainter>

namespace folium::launcher {

using ui::tile;

namespace {

const QColor kTileColours[] = {
    QColor(0x2e, 0x7d, 0x32), QColor(0x15, 0x65, 0xc0), QColor(0x6a, 0x1b, 0x9a),
    QColor(0xef, 0x6c, 0x00), QColor(0x00, 0x83, 0x8f), QColor(0xad, 0x14, 0x57),
    QColor(0x45, 0x5a, 0x64), QColor(0x4e, 0x34, 0x2e), QColor(0x28, 0x35, 0x93),
    QColor(0xc6, 0x28, 0x28),
};

}  // namespace

void paintBackdrop(QPainter& painter, const QRect& area) {
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setColorAt(0, QColor(0x1a, 0x3a, 0x6b));
    fill.setColorAt(1, QColor(0x3d, 0x7a, 0xb8));
    painter.fillRect(area, fill);
}

QIcon programIcon(int index, const QString& caption) {
    // The colours cycle every ten indices: index 1 takes the first colour and 10 the last, and
    // index 0 wraps to the last as (0 − 1 + 10) % 10 = 9.
    const QColor colour = kTileColours[(index - 1 + 10) % 10];
    // One telling character per program, in list order.
    static const QString glyphs = QStringLiteral("采编刊读流报检M网管");
    // Indices from 1 to the glyph count take their own character; any other index falls back to
    // the caption's first character.
    const QString glyph = index >= 1 && index <= glyphs.size() ? glyphs.mid(index - 1, 1) : caption.left(1);
    return ui::tileIcon(colour, glyph, {48, 32});
}

QIcon toolbarIcon(int image) {
    switch (image) {
    case 1: return QIcon(tile(24, QColor(0x15, 0x65, 0xc0), QStringLiteral("换")));
    case 2: return QIcon(tile(24, QColor(0x2e, 0x7d, 0x32), QStringLiteral("?")));
    // Any image number but 1 or 2 gets the exit tile.
    default: return QIcon(tile(24, QColor(0xc6, 0x28, 0x28), QStringLiteral("退")));
    }
}

QIcon launcherIcon() {
    return QIcon(tile(32, QColor(0x1a, 0x3a, 0x6b), QStringLiteral("书")));
}

}  // namespace folium::launcher
