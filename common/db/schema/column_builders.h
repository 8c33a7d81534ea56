/*
 * Builds Column values from a name, a type and a size. Modifiers set the not-null, default and
 * compared-on-update flags, and builders and modifiers nest into one expression per column.
 */
#pragma once
// Short builders for the column lists of the tables_<group>.cpp files, so that a
// table reads as one line per column: text("dzzh", 50), money("qkje") ...

#include "common/db/schema/table.h"

namespace folium::db::col {

// Every other builder goes through here. Length and scale stay 0 unless given, and other fields
// keep their Column defaults.
inline Column make(const QString& name, ColumnType type, int length = 0, int scale = 0) {
    Column c;
    c.name = name;
    c.type = type;
    c.length = length;
    c.scale = scale;
    return c;
}

inline Column id(const QString& name = QStringLiteral("id")) { return make(name, ColumnType::Id); }
inline Column text(const QString& name, int length) { return make(name, ColumnType::Text, length); }
inline Column longText(const QString& name) { return make(name, ColumnType::LongText); }
inline Column integer(const QString& name) { return make(name, ColumnType::Integer); }
inline Column smallInt(const QString& name) { return make(name, ColumnType::SmallInt); }
inline Column money(const QString& name) { return make(name, ColumnType::Money); }
// Precision is stored in the length field: decimal("x", 10, 2) gives length 10 and scale 2.
inline Column decimal(const QString& name, int precision, int scale) {
    return make(name, ColumnType::Decimal, precision, scale);
}
inline Column real(const QString& name) { return make(name, ColumnType::Real); }
inline Column boolean(const QString& name) { return make(name, ColumnType::Boolean); }
inline Column date(const QString& name) { return make(name, ColumnType::Date); }
inline Column dateTime(const QString& name) { return make(name, ColumnType::DateTime); }
inline Column binary(const QString& name) { return make(name, ColumnType::Binary); }

// Modifiers: required(text("dzzh", 50)), withDefault(integer("yssl"), 0), comparedOnUpdate(text("zt", 20)).
inline Column required(Column c) {
    c.notNull = true;
    return c;
}
inline Column withDefault(Column c, const QVariant& value) {
    c.defaultValue = value;
    return c;
}
inline Column comparedOnUpdate(Column c) {
    c.comparedOnUpdate = true;
    return c;
}

}  // namespace folium::db::col
