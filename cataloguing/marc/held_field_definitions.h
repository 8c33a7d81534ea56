#pragma once
// Field definitions each read once while the holder lives: the first look-up
// of a tag reads its field and every subfield of it, later look-ups of that tag
// and its codes are answered from what was read. A holder lives for one reading
// of a record, so a record of thousands of rows costs two reads a tag, not two a
// row, and a definition changed in the maintenance meanwhile is seen at the next
// reading. The template and the addable lists are read afresh, as the source reads them.
//
//   const HeldFieldDefinitions held(defs);
//   for (...) held.field(row.tag) ... held.subfield(row.tag, row.code) ...

#include "cataloguing/marc/field_definitions.h"

#include <QHash>

namespace folium::marc {

class HeldFieldDefinitions : public FieldDefinitions {
public:
    explicit HeldFieldDefinitions(const FieldDefinitions& source) : source_(source) {}

    std::optional<FieldDef> field(const QString& tag) const override;
    std::optional<SubfieldDef> subfield(const QString& tag, const QString& code) const override;
    std::vector<SubfieldDef> subfields(const QString& tag) const override;
    std::vector<FieldDef> templateFields() const override { return source_.templateFields(); }
    std::vector<SubfieldDef> templateSubfields(const QString& tag) const override {
        return source_.templateSubfields(tag);
    }
    std::vector<FieldDef> addableFields(const QStringList& present) const override {
        return source_.addableFields(present);
    }
    std::vector<SubfieldDef> addableSubfields(const QString& tag, const QStringList& present) const override {
        return source_.addableSubfields(tag, present);
    }

private:
    // What was read of one tag; a part not read yet is nullopt.
    struct Tag {
        std::optional<std::optional<FieldDef>> field;
        std::optional<std::vector<SubfieldDef>> subfields;
    };
    // The subfields of a tag, read at the first look-up of any of them.
    const std::vector<SubfieldDef>& heldSubfields(const QString& tag) const;

    const FieldDefinitions& source_;
    mutable QHash<QString, Tag> tags_;
};

}  // namespace folium::marc
