#pragma once
// One value of an import source turned into a value of its target column.
//
//   QVariant v = toColumn(QVariant(36.5), column);   // money column: 3650 cents
//   toColumn(QVariant(qQNaN()), column)              // throws ValueError
//
// Null stays null. Dates take dates, date-times and text such as "2024-3-5",
// "2024年3月5日" or "20240305"; money and exact decimals keep the digits as
// written (a number cell from the shortest text that gives it back); whole
// numbers must be whole and fit the column (16, 32 or 64 bits); text must fit
// the column's length. A number that is not finite fits no column.

#include <QString>
#include <QVariant>

namespace folium::db {
struct Column;
}

namespace folium::import {

// A value that could not be put into its column, and why (for the operator).
struct ValueError {
    QString reason;
};

QVariant toColumn(const QVariant& value, const db::Column& column);

// A source value as text (an ISBN handed to its conversion, a text column).
// Throws ValueError for bytes and for a number that is not finite.
QString asText(const QVariant& value);

}  // namespace folium::import
