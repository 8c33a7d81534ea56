#pragma once
// The check before a record is saved.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_prompts.h"

#include <QDateTime>

namespace folium::marc {

// Fields and subfields every record must hold: a number names a tag, other
// elements list subfield codes of the tag named before them.
inline constexpr const char16_t* kMandatoryFieldRule = u"001;100;101;200;af;801;abc";

// Returns true when the record must not be saved. Adds the default rows first
// (SetDefaultValue, with `now`), then reports missing mandatory fields and
// subfields, then mandatory rows without data: a missing 001 or 200 (or 200
// subfield) and an empty 200$a, 200$f or 690$a block with an information box;
// anything else is put as a Yes/No question, Yes letting the save go on.
// Rows without a mandatory flag are given "1". A failure shows
// "CheckMarc Error:" + the reason and returns true.
bool CheckMarc(MarcFieldTable& table, const QDateTime& now, MarcPrompts& prompts);
// The same check with another list of mandatory fields (same form).
bool CheckMarc(MarcFieldTable& table, const QDateTime& now, MarcPrompts& prompts, QStringView mandatoryRule);

}  // namespace folium::marc
