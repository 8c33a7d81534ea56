/*
 * Tests the tile drawing by rendering tiles at several sizes and styles and reading their pixels
 * back. A tile must have transparent corners and a gradient that is lighter at the top, and it may
 * hold white only where a character is drawn. An icon must hold one pixmap for each requested
 * size.
 */
#include "common/artwork/tile.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace folium::ui;

namespace {

// True when any pixel is exactly white; the tests use this to tell whether the white character was
// painted.
bool hasWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::white)) return true;
    return false;
}

}  // namespace

TEST(Tile, RoundedColouredSquareWithTheCharacterInWhite)
{
    const QColor green(0x2e, 0x7d, 0x32);
    const struct {
        int size;
        TileStyle style;
    } cases[] = {{16, {}}, {24, {}}, {48, {}}, {32, {135, 150, 1.0 / 5, 60}}};
    for (const auto& c : cases) {
        const QImage plain = tile(c.size, green, {}, c.style).toImage();
        ASSERT_EQ(plain.size(), QSize(c.size, c.size));
        // Outside the rounded corners nothing is drawn.
        EXPECT_EQ(plain.pixelColor(0, 0).alpha(), 0) << c.size;
        EXPECT_EQ(plain.pixelColor(c.size - 1, c.size - 1).alpha(), 0) << c.size;
        // Near the bottom the tile is the colour itself; towards the top it is lighter.
        const QColor bottom = plain.pixelColor(c.size / 2, c.size - 3);
        const QColor top = plain.pixelColor(c.size / 2, 3);
        EXPECT_EQ(bottom.alpha(), 255) << c.size;
        EXPECT_NEAR(bottom.green(), green.green(), 16) << c.size;
        EXPECT_GT(top.lightness(), bottom.lightness()) << c.size;
        EXPECT_FALSE(hasWhite(plain)) << c.size;

        // The same tile with a character must gain white pixels, which shows the glyph was painted
        // over the fill.
        EXPECT_TRUE(hasWhite(tile(c.size, green, QStringLiteral("编"), c.style).toImage()))
            << "the character is drawn in white at " << c.size;
    }
}

TEST(Tile, IconHoldsEverySize)
{
    const QIcon icon = tileIcon(QColor(0x15, 0x65, 0xc0), QStringLiteral("换"), {16, 32, 48});
    // Each pixmap added by tileIcon shows up as one available size.
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
}
