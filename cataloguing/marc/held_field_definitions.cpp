/*
 * Caches definitions per tag in tags_. field() and heldSubfields() each fill their part of a Tag
 * entry on first demand. subfield() then answers by scanning the cached subfield list instead of
 * asking the source.
 */
#include "cataloguing/marc/held_field_definitions.h"

namespace folium::marc {

std::optional<FieldDef> HeldFieldDefinitions::field(const QString& tag) const {
    Tag& read = tags_[tag];
    // Because the value is a nested optional, a tag with no definition is remembered as such and
    // not read again.
    if (!read.field) read.field = source_.field(tag);
    return *read.field;
}

std::vector<SubfieldDef> HeldFieldDefinitions::subfields(const QString& tag) const { return heldSubfields(tag); }

// A code defined twice answers with the first of its definitions read.
std::optional<SubfieldDef> HeldFieldDefinitions::subfield(const QString& tag, const QString& code) const {
    for (const SubfieldDef& s : heldSubfields(tag))
        if (s.code == code) return s;
    return std::nullopt;
}

const std::vector<SubfieldDef>& HeldFieldDefinitions::heldSubfields(const QString& tag) const {
    // operator[] inserts an empty Tag the first time a tag is seen.
    Tag& read = tags_[tag];
    if (!read.subfields) read.subfields = source_.subfields(tag);
    return *read.subfields;
}

}  // namespace folium::marc
