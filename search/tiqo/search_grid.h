#pragma once
// The search window's grids: the flex grid (common/widgets/flex_grid.h) with
// column 0 the mark of the current row ("√") and data row k (from 1) the
// result's record k - 1 in columns 1 on.

#include "common/db/result_table.h"
#include "common/widgets/flex_grid.h"

namespace folium::tiqo {

class SearchGrid : public ui::FlexGrid {
    Q_OBJECT
public:
    explicit SearchGrid(const QString& objectName, QWidget* parent = nullptr);

    // Headings of row 0 ("|" between them, column 0 first) and widths in twips.
    void setHeads(const QStringList& headings, const QList<int>& widthsTwips);
    // The records of `t` from row 1; `money` columns shown as amounts, `dates` as dates.
    void fill(const db::ResultTable& t, const QList<int>& money = {}, const QList<int>& dates = {});
    // Records first … first + count - 1 of `t` added below those shown.
    void append(const db::ResultTable& t, int first, int count, const QList<int>& money = {}, const QList<int>& dates = {});
    // The mark in column 0 of `row` only.
    void markRow(int row);
};

}  // namespace folium::tiqo
