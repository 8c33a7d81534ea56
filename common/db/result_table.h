#pragma once
// A query result held in memory: column names and rows of values.

#include <QList>
#include <QStringList>
#include <QVariant>

namespace folium::db {

struct ResultTable {
    QStringList columns;
    QList<QVariantList> rows;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return int(columns.size()); }
    int columnIndex(const QString& name) const;  // case-insensitive; -1 when absent
    QVariant value(int row, int column) const;   // throws DbError out of range
    QVariant value(int row, const QString& column) const;  // throws DbError for an unknown column
};

}  // namespace folium::db
