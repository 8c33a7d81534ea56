#pragma once
// Field definitions held in memory: for tests and for tools without a database.

#include "cataloguing/marc/field_definitions.h"

namespace folium::marc {

class MemoryFieldDefinitions : public FieldDefinitions {
public:
    struct Field {
        QString tag, name;
        bool repeatable = true, mandatory = false, inTemplate = false;
        QString valueList;
    };
    struct Subfield {
        QString tag, code, name;
        bool repeatable = true, mandatory = false, inTemplate = false;
        QString valueList;
    };

    MemoryFieldDefinitions& add(Field f);
    MemoryFieldDefinitions& add(Subfield s);

    std::optional<FieldDef> field(const QString& tag) const override;
    std::optional<SubfieldDef> subfield(const QString& tag, const QString& code) const override;
    std::vector<SubfieldDef> subfields(const QString& tag) const override;
    std::vector<FieldDef> templateFields() const override;
    std::vector<SubfieldDef> templateSubfields(const QString& tag) const override;
    std::vector<FieldDef> addableFields(const QStringList& present) const override;
    std::vector<SubfieldDef> addableSubfields(const QString& tag, const QStringList& present) const override;

private:
    std::vector<Field> fields_;        // kept in tag order
    std::vector<Subfield> subfields_;  // kept in tag and code order
};

}  // namespace folium::marc
