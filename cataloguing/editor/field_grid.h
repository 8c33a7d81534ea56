#pragma once
// The MARC field grid's view of the field table, and the changes of its
// layout: inserting fields and subfields, deleting them, and the indicators
// of one field.
//
// A field is a run of rows with one tag, and a row that carries the start
// mark (marc::MarcRow::fieldStart) opens a field of its own even behind a
// row of the same tag, as the record reader marks them. Every change here
// keeps those boundaries: two 701 fields of a fetched record stay two fields
// through insertions and deletions around them, and a field inserted by the
// operator is a field of its own.
//
//   FieldCaption(row)        "200[1 ] 题名与责任说明", "001  记录标识号"
//   SubfieldCaption(row)     "a 正题名" (" " when code and name are empty)
//   FieldIds(table)          per row, the number of its field (rows with an
//                            empty tag get -1); equal numbers = one field
//   FieldRange(table, row)   first and last row of the field of `row`
//   InsertFieldRow(...)      the candidate list's choice, by grid position
//   DeleteFieldRows(table, row) / DeleteSubfieldRow(table, row)
//   SetFieldIndicators(table, row, ind)  the field of `row` only

#include "cataloguing/marc/field_table.h"

#include <QString>
#include <utility>
#include <vector>

namespace folium::editor {

// Whether `row` is subfield `code` of field `tag` ("690", "a").
inline bool IsSubfield(const marc::MarcRow& row, const char* tag, const char* code) {
    return row.tag == QLatin1String(tag) && row.code == QLatin1String(code);
}

QString FieldCaption(const marc::MarcRow& row);
QString SubfieldCaption(const marc::MarcRow& row);

std::vector<int> FieldIds(const marc::MarcFieldTable& table);
std::pair<int, int> FieldRange(const marc::MarcFieldTable& table, int row);

// Inserts one row for the candidate `caption` ("701 名称—主要责任者" for a
// field, "a 正题名" for a subfield). `position` is the grid row (table row
// + 1) of the current cell; `fieldColumn` true inserts a field, false a
// subfield; `insertMode` true puts it before the current field or row,
// false behind it. After a field insertion `position` holds the place the
// insertion computed (append: the new row's table index; insert: the grid
// row of the current field's first row). Throws std::out_of_range for a
// position that names no row (0, the heading row).
void InsertFieldRow(marc::MarcFieldTable& table, int& position, bool fieldColumn, bool insertMode,
                    const QString& caption, const QString& valueList, const QString& value);

// Removes the field of table row `row` (the table keeps at least one empty row).
void DeleteFieldRows(marc::MarcFieldTable& table, int row);
// Removes table row `row`; the only row of the table keeps its tag, field
// name, field value list and row number and loses the rest.
void DeleteSubfieldRow(marc::MarcFieldTable& table, int row);

// Gives every row of the field of `row` the indicators; returns the rows changed.
std::pair<int, int> SetFieldIndicators(marc::MarcFieldTable& table, int row, const QString& indicators);

}  // namespace folium::editor
