#include "artwork.h"

#include "common/artwork/tile.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace folium::zubo {

namespace {

struct Picture {
    QColor colour;
    const char16_t* glyph;
};

// One tile per toolbar key, in the toolbar's order: zubo, bmdy, dypjqd, gcml,
// gcqd, bmtj, fltj, bmcs, dysz, xgmm, gyxt, tcxt.
const Picture kPictures[kToolbarPictureCount] = {
    {QColor(0x2e, 0x7d, 0x32), u"编"}, {QColor(0x15, 0x65, 0xc0), u"标"}, {QColor(0x00, 0x83, 0x8f), u"架"},
    {QColor(0x6a, 0x1b, 0x9a), u"目"}, {QColor(0x45, 0x27, 0xa0), u"清"}, {QColor(0xef, 0x6c, 0x00), u"统"},
    {QColor(0xad, 0x14, 0x57), u"类"}, {QColor(0x4e, 0x34, 0x2e), u"参"}, {QColor(0x45, 0x5a, 0x64), u"印"},
    {QColor(0x28, 0x35, 0x93), u"密"}, {QColor(0x00, 0x79, 0x6b), u"助"}, {QColor(0xc6, 0x28, 0x28), u"退"},
};

// The program's tiles: a little lighter at the top, rounder and with a larger character.
const ui::TileStyle kTileStyle{135, 150, 1.0 / 5, 60};

}  // namespace

QIcon toolbarPicture(int picture) {
    const Picture& p = kPictures[(picture - 1 + kToolbarPictureCount) % kToolbarPictureCount];
    return ui::tileIcon(p.colour, QString::fromUtf16(p.glyph), {32, 24}, kTileStyle);
}

QIcon programIcon() {
    return ui::tileIcon(QColor(0x1b, 0x5e, 0x20), QStringLiteral("编"), {16, 32, 48}, kTileStyle);
}

void paintBackground(QPainter& painter, const QRect& area) {
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setColorAt(0, QColor(0x5a, 0x7f, 0xa8));
    fill.setColorAt(1, QColor(0x2c, 0x4a, 0x70));
    painter.fillRect(area, fill);

    // A row of book spines along the bottom edge, and the program's name.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int base = area.bottom() - 24;
    int x = area.left() + 40;
    const QColor spines[] = {QColor(0xc8, 0x9b, 0x5a), QColor(0x8d, 0x3b, 0x3b), QColor(0x3e, 0x6b, 0x4a),
                             QColor(0xd9, 0xc8, 0x9e), QColor(0x4a, 0x5a, 0x8c)};
    for (int i = 0; x < area.right() - 40; ++i) {
        const int width = 18 + (i * 7) % 13;
        const int height = 90 + (i * 37) % 60;
        QColor c = spines[i % 5];
        c.setAlpha(110);
        painter.fillRect(QRect(x, base - height, width, height), c);
        x += width + 3;
    }
    QFont font = painter.font();
    font.setPixelSize(std::max(28, area.height() / 10));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 70));
    painter.drawText(area.adjusted(0, 0, 0, -area.height() / 4), Qt::AlignCenter, QStringLiteral("图书编目"));
    painter.restore();
}

}  // namespace folium::zubo
