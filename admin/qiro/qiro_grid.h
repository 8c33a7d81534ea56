#pragma once
// The administration windows' grids: the flex grid (common/widgets/flex_grid.h)
// whose heading row is written across every column, filled from a query's rows.
// Money columns show with two places, dates as yyyy-MM-dd.

#include "common/db/result_table.h"
#include "common/widgets/flex_grid.h"

#include <QSet>

namespace folium::qiro {

class QiroGrid : public ui::FlexGrid {
    Q_OBJECT
public:
    QiroGrid(const QString& objectName, bool fixedColumn, QWidget* parent = nullptr);

    // The rows under the heading row; `moneyColumns` are fields read as cents.
    void bind(const db::ResultTable& rows, const QSet<int>& moneyColumns = {});

    static QString cellText(const QVariant& value, bool money);
};


}  // namespace folium::qiro
