#pragma once
// A query result held in memory: column names and rows of values.
//
//   for (int i = 0; i < t.rowCount(); ++i) { const Row r = t.row(i); r.text("xm"); ... }

#include "common/db/row.h"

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
    // A row read with typed getters (db/row.h); throws DbError out of range. The Row
    // refers to this table: keep the table while reading it.
    Row row(int row) const;
};

}  // namespace folium::db
