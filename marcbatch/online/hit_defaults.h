#pragma once
// The rows the online window gives every hit record before it is checked or
// saved, and the keys its text cell editor takes.
//
//   SetHitDefaults(table, now, prompts)
//       001 "自动生成", 005 the moment "yyyyMMddhhmmss.0", 010$d "0",
//       801$a "CN", 801$b "Folium", 801$c the date "yyyyMMdd": an empty row
//       gets the value, a filled one keeps it, a missing one is inserted in
//       tag order; indicators of the wrong length become "1 " for 200 and
//       two blanks elsewhere; then prompts.tableChanged().
//       A failure shows "Set Default Value Error:" + the reason.
//
//   CellKey(tag, code, c)
//       on 690$a every character in upper case; on 010$d only digits and
//       "." (others refused); elsewhere the character as typed.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"

#include <QDateTime>
#include <optional>

namespace folium::marcbatch {

void SetHitDefaults(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts);

// The character to put into the cell, or nothing when the key is refused.
std::optional<QString> CellKey(const QString& tag, const QString& code, const QString& typed);

}  // namespace folium::marcbatch
