#pragma once
// The MARC field and subfield definitions as the record routines read them
// (tables mrc and mrcsub): one implementation over the database, one in
// memory. A column that may be Null in the database is optional here.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace folium::marc {

struct FieldDef {
    QString tag;                         // fno
    std::optional<QString> name;         // fms
    std::optional<QString> valueList;    // fbl
    std::optional<QString> mandatory;    // fbb as text ("1" / "0")
};

struct SubfieldDef {
    QString tag;                         // fno
    QString code;                        // sno
    std::optional<QString> name;         // sms
    std::optional<QString> valueList;    // sbl
    std::optional<QString> mandatory;    // sbb as text
};

// Read afresh on every call, but by a holder of what one reading of a record
// looked up (held_field_definitions.h). Failures throw (std::exception with the reason).
class FieldDefinitions {
public:
    virtual ~FieldDefinitions() = default;

    // The definition of a tag, or nothing.
    virtual std::optional<FieldDef> field(const QString& tag) const = 0;
    // The definition of a subfield code of a tag, or nothing.
    virtual std::optional<SubfieldDef> subfield(const QString& tag, const QString& code) const = 0;
    // Every defined subfield of a tag (a reading of many rows asks this once a tag:
    // held_field_definitions.h).
    virtual std::vector<SubfieldDef> subfields(const QString& tag) const = 0;

    // Fields of the default template, by tag.
    virtual std::vector<FieldDef> templateFields() const = 0;
    // Subfields of the default template of one field, by code.
    virtual std::vector<SubfieldDef> templateSubfields(const QString& tag) const = 0;

    // Every defined field, by tag, except the non-repeatable ones whose tag is in `present`.
    virtual std::vector<FieldDef> addableFields(const QStringList& present) const = 0;
    // Every defined subfield of `tag`, by code, except the non-repeatable ones whose code is in `present`.
    virtual std::vector<SubfieldDef> addableSubfields(const QString& tag, const QStringList& present) const = 0;
};

}  // namespace folium::marc
