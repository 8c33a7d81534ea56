#pragma once
// The pinyin of a subfield: the text of the nearest $a above the row, in the
// same field, with each Chinese character replaced by its reading from table
// `zzhm` (" Zhang" style, first letter capital); other characters stay as
// they are. Empty when the field has no $a above the row.

#include "cataloguing/marc/field_table.h"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::editor {

// Throws what the database throws.
QString MakePinyin(db::Database& db, const marc::MarcFieldTable& table, int row);

}  // namespace folium::editor
