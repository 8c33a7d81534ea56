#pragma once
// The fields, or subfields of the current field, that may be added at a row.

#include "cataloguing/marc/field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"

#include <vector>

namespace folium::marc {

struct Candidate {
    QString code;       // tag of a field, or subfield code
    QString name;
    QString valueList;  // what the inserted row's value list becomes
    // The list item: code, a blank and the name.
    QString text() const { return code + QLatin1Char(' ') + name; }
};

// In the field column (`fieldColumn`): every defined field except the
// non-repeatable ones the record holds already. Otherwise: the subfields of
// the tag of `currentRow` except the non-repeatable ones present in any field
// of that tag. None: shows "没有可以添加的字段！" / "没有可以添加的子字段！"
// and returns nothing; a failure shows its text and returns nothing.
// Placing the list over the grid is the window's business.
std::vector<Candidate> ListAddableFields(const MarcFieldTable& table, int currentRow, bool fieldColumn,
                                         const FieldDefinitions& defs, MarcPrompts& prompts);

}  // namespace folium::marc
