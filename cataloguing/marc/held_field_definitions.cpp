#include "cataloguing/marc/held_field_definitions.h"

namespace folium::marc {

std::optional<FieldDef> HeldFieldDefinitions::field(const QString& tag) const {
    Tag& held = this->tag(tag);
    if (!held.field) held.field = source_.field(tag);
    return *held.field;
}

std::vector<SubfieldDef> HeldFieldDefinitions::subfields(const QString& tag) const {
    Tag& held = this->tag(tag);
    if (!held.subfields) held.subfields = source_.subfields(tag);
    return *held.subfields;
}

// A code defined twice answers with the first of its definitions read.
std::optional<SubfieldDef> HeldFieldDefinitions::subfield(const QString& tag, const QString& code) const {
    Tag& held = this->tag(tag);
    if (!held.subfields) held.subfields = source_.subfields(tag);
    for (const SubfieldDef& s : *held.subfields)
        if (s.code == code) return s;
    return std::nullopt;
}

}  // namespace folium::marc
