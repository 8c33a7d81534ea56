/*
 * Bounds-checked access to a ResultTable: a missing row, column or column name throws DbError
 * instead of giving a default value.
 */
#include "common/db/result_table.h"

#include "common/db/db_error.h"

namespace folium::db {

int ResultTable::columnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant ResultTable::value(int row, int column) const {
    if (row < 0 || row >= rows.size() || column < 0 || column >= columns.size())
        throw DbError(QStringLiteral("result table: no cell at row %1, column %2").arg(row).arg(column));
    return rows[row].value(column);
}

Row ResultTable::row(int r) const {
    if (r < 0 || r >= rows.size()) throw DbError(QStringLiteral("result table: no row %1").arg(r));
    return Row(columns, rows[r]);
}

QVariant ResultTable::value(int row, const QString& column) const {
    // The name is matched case-insensitively, so "XM" finds column "xm". The positional read then
    // checks the row.
    const int c = columnIndex(column);
    if (c < 0) throw DbError(QStringLiteral("result table: no column %1").arg(column));
    return value(row, c);
}

}  // namespace folium::db
