#pragma once
// The desk's lists: the flex grid (common/widgets/flex_grid.h) as the
// circulation windows make it — row 0 the headings, column 0 the marker
// column (markRow), data row k grid row k.

#include "common/widgets/flex_grid.h"

namespace folium::circ {

using ui::columnTwips;
using ui::twips;

class FlexGrid : public ui::FlexGrid {
    Q_OBJECT
public:
    explicit FlexGrid(const QString& objectName, QWidget* parent = nullptr) : ui::FlexGrid(objectName, parent) {}
};

}  // namespace folium::circ
