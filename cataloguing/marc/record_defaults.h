#pragma once
// The default template of a new record and the default rows every record
// gets before it is checked.

#include "cataloguing/marc/field_definitions.h"
#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"

#include <QDateTime>

namespace folium::marc {

// Replaces the rows by the fields of the default template in tag order, each
// with its template subfields in code order (one row without code for a
// field that has none). Without template fields it shows
// "没有定义MARC格式，请先定义MARC格式再使用MARC编目功能!" and leaves the table
// as it is; a failure (a Null column among them) shows its text and also
// leaves the table as it is.
void LoadDefaultTemplate(MarcFieldTable& table, const FieldDefinitions& defs, MarcPrompts& prompts);

// Gives the first empty row of the tag (and code) the value, or inserts a row
// behind the last run of the tag, or, when the tag does not occur, before the
// first row with a greater tag. A failure (a row whose tag is not a number
// where a place is looked for) shows "Check Field Error:" + the reason and
// adds nothing.
void CheckField(MarcFieldTable& table, const QString& tag, const QString& fieldName, const QString& code,
                const QString& subfieldName, const QString& value, MarcPrompts& prompts);

// The six default rows (001, 005, 010$d, 801$a, $b, $c) with `now` for the
// dates, indicators of the wrong length made "1 " for 200 and two blanks
// elsewhere, then prompts.tableChanged().
void SetDefaultValue(MarcFieldTable& table, const QDateTime& now, MarcPrompts& prompts);

}  // namespace folium::marc
