#pragma once
// Names, value lists and mandatory flags of the table's rows, from the field
// definitions; and reading a record together with that look-up.

#include "cataloguing/marc/field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"

namespace folium::marc {

// For every row: the field's name ("未知字段" when the tag has no definition),
// value list and mandatory flag, then the subfield's name ("未知子字段" when
// the code has none), value list and mandatory flag, which overrides the
// field's. Null columns leave the row's column as it is. Each tag's definitions
// are read once (held_field_definitions.h). A failure shows its text and ends
// the look-up; later rows keep their columns.
void GetFieldMemo(MarcFieldTable& table, const FieldDefinitions& defs, MarcPrompts& prompts);

// MarcFieldTable::LoadMarcRecord followed by GetFieldMemo: an empty text on
// success, otherwise the reader's message (no look-up then).
QString LoadMarcRecord(MarcFieldTable& table, Leader& leader, QStringView text, const FieldDefinitions& defs,
                       MarcPrompts& prompts);

}  // namespace folium::marc
