/*
 * Keeps field and subfield definitions in two vectors that are sorted as entries are added, and
 * answers each query by a linear scan. Each stored entry is turned into a definition whose
 * mandatory flag is "1" or "0". Lists therefore come out in tag order, subfields in tag and code
 * order, and entries with the same key in the order they were added.
 */
#include "cataloguing/marc/memory_field_definitions.h"

#include <algorithm>

namespace folium::marc {
namespace {

QString flagText(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// repeatable and inTemplate stay here: the queries below use them, but the definition does not
// carry them.
FieldDef toDef(const MemoryFieldDefinitions::Field& f) { return {f.tag, f.name, f.valueList, flagText(f.mandatory)}; }

SubfieldDef toDef(const MemoryFieldDefinitions::Subfield& s) {
    return {s.tag, s.code, s.name, s.valueList, flagText(s.mandatory)};
}

}  // namespace

MemoryFieldDefinitions& MemoryFieldDefinitions::add(Field f) {
    // upper_bound puts a new field after all fields of the same tag, so the first one added is the
    // one field() finds.
    auto at = std::upper_bound(fields_.begin(), fields_.end(), f.tag,
                               [](const QString& tag, const Field& x) { return tag < x.tag; });
    fields_.insert(at, std::move(f));
    return *this;
}

MemoryFieldDefinitions& MemoryFieldDefinitions::add(Subfield s) {
    auto key = [](const Subfield& x) { return std::pair(x.tag, x.code); };
    auto at = std::upper_bound(subfields_.begin(), subfields_.end(), s,
                               [&](const Subfield& a, const Subfield& b) { return key(a) < key(b); });
    subfields_.insert(at, std::move(s));
    return *this;
}

std::optional<FieldDef> MemoryFieldDefinitions::field(const QString& tag) const {
    for (const Field& f : fields_)
        if (f.tag == tag) return toDef(f);
    return std::nullopt;
}

std::optional<SubfieldDef> MemoryFieldDefinitions::subfield(const QString& tag, const QString& code) const {
    for (const Subfield& s : subfields_)
        if (s.tag == tag && s.code == code) return toDef(s);
    return std::nullopt;
}

std::vector<SubfieldDef> MemoryFieldDefinitions::subfields(const QString& tag) const {
    std::vector<SubfieldDef> out;
    for (const Subfield& s : subfields_)
        if (s.tag == tag) out.push_back(toDef(s));
    return out;
}

std::vector<FieldDef> MemoryFieldDefinitions::templateFields() const {
    std::vector<FieldDef> out;
    for (const Field& f : fields_)
        if (f.inTemplate) out.push_back(toDef(f));
    return out;
}

std::vector<SubfieldDef> MemoryFieldDefinitions::templateSubfields(const QString& tag) const {
    std::vector<SubfieldDef> out;
    for (const Subfield& s : subfields_)
        if (s.tag == tag && s.inTemplate) out.push_back(toDef(s));
    return out;
}

// A tag is left out only when some non-repeatable entry of it is already present, and then every
// entry of that tag goes. With present {"001"} and 001 non-repeatable, 001 is not offered, while a
// repeatable 200 still is.
std::vector<FieldDef> MemoryFieldDefinitions::addableFields(const QStringList& present) const {
    QStringList excluded;
    for (const Field& f : fields_)
        if (!f.repeatable && present.contains(f.tag)) excluded << f.tag;
    std::vector<FieldDef> out;
    for (const Field& f : fields_)
        if (!excluded.contains(f.tag)) out.push_back(toDef(f));
    return out;
}

// The same rule per subfield code, limited to the subfields of the tag.
std::vector<SubfieldDef> MemoryFieldDefinitions::addableSubfields(const QString& tag, const QStringList& present) const {
    QStringList excluded;
    for (const Subfield& s : subfields_)
        if (s.tag == tag && !s.repeatable && present.contains(s.code)) excluded << s.code;
    std::vector<SubfieldDef> out;
    for (const Subfield& s : subfields_)
        if (s.tag == tag && !excluded.contains(s.code)) out.push_back(toDef(s));
    return out;
}

}  // namespace folium::marc
