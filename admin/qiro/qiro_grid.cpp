/*
 * Grids whose data rows sit below a heading row, filled cell by cell from a query's rows, with
 * each value turned into display text.
 */
#include "qiro_grid.h"

#include "common/db/row.h"

#include <QDate>
#include <QDateTime>

namespace folium::qiro {

QiroGrid::QiroGrid(const QString& objectName, bool fixedColumn, QWidget* parent)
    : ui::FlexGrid(objectName, parent, {.fixedColumn = fixedColumn, .wholeHeadingRow = true}) {}

// A null or invalid value gives an empty cell; money goes through db::moneyValue; a date or
// date-time shows only its ISO date, so the time of day is dropped.
QString QiroGrid::cellText(const QVariant& value, bool money) {
    if (value.isNull() || !value.isValid()) return {};
    if (money) return db::moneyValue(value).toString();
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date().toString(Qt::ISODate);
    return value.toString();
}

// Field c of result row r goes to grid row r+1 and column c+fieldOffset(); the column count never
// shrinks, and an empty result leaves only the heading row.
void QiroGrid::bind(const db::ResultTable& rows, const QSet<int>& moneyColumns) {
    clearContents();
    const int offset = fieldOffset();
    setColumnCount(std::max(columnCount(), rows.columnCount() + offset));
    setRowCount(rows.rowCount() + 1);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            setText(r + 1, c + offset, cellText(rows.rows[r].value(c), moneyColumns.contains(c)));
}


}  // namespace folium::qiro
