// The suite's drawn pictures: rounded coloured tiles with one white
// character, used for program icons, window icons and toolbar pictures.
// Each program keeps its own colours and characters; the drawing is here.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <initializer_list>

namespace folium::ui {

// How a program's tiles look. The defaults are the launcher's.
struct TileStyle {
    int highlight = 130;      // top of the gradient: the colour lightened by this factor (percent)
    int edge = 140;           // outline: the colour darkened by this factor (percent)
    qreal cornerShare = 1.0 / 6;   // corner radius as a share of the size
    int glyphPercent = 55;    // character height as a percentage of the size
};

// A size × size tile in `colour` showing `glyph`, transparent outside its rounded corners.
QPixmap tile(int size, const QColor& colour, const QString& glyph, const TileStyle& style = {});

// An icon holding the tile at each of `sizes`.
QIcon tileIcon(const QColor& colour, const QString& glyph, std::initializer_list<int> sizes,
               const TileStyle& style = {});

}  // namespace folium::ui
