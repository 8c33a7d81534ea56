#pragma once
// Field definitions read from the database tables mrc and mrcsub. Tags and
// codes (which may come from a record, a file or a Z39.50 server) reach the
// database only as bound values. Failures throw folium::db::DbError.

#include "cataloguing/marc/field_definitions.h"

namespace folium::db {
class Database;
}

namespace folium::marc {

class DbFieldDefinitions : public FieldDefinitions {
public:
    explicit DbFieldDefinitions(db::Database& db) : db_(db) {}

    std::optional<FieldDef> field(const QString& tag) const override;
    std::optional<SubfieldDef> subfield(const QString& tag, const QString& code) const override;
    std::vector<SubfieldDef> subfields(const QString& tag) const override;
    std::vector<FieldDef> templateFields() const override;
    std::vector<SubfieldDef> templateSubfields(const QString& tag) const override;
    std::vector<FieldDef> addableFields(const QStringList& present) const override;
    std::vector<SubfieldDef> addableSubfields(const QString& tag, const QStringList& present) const override;

private:
    db::Database& db_;
};

}  // namespace folium::marc
