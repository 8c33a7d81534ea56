#pragma once
// The MARC field and subfield definitions (mrc, mrcsub) as "MARC模板管理"
// edits them. A field's subfields belong to its tag: renaming a field's tag
// carries its subfields to the new tag, and deleting a field deletes them, so
// that no subfield is left under a tag no field has (unless another field row
// still holds the old tag).
//
//   readValueList("a&b&&")  -> {"a", "b"}   (empty pieces dropped; text after the last "&" left out)
//   valueListText({"a", "b"}) -> "a&b&"
//   flagChoice(QVariant(2)) -> 1 ("是"): a stored 0 is "否", anything else "是"
//
// Rows are found again by every value they were read with: a row that another
// workstation changed or removed meanwhile is not written (db::DbError).

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::upkeep {

QStringList readValueList(const QString& text);
QString valueListText(const QStringList& items);
int flagChoice(const QVariant& stored);  // 0 "否", 1 "是"
inline const QStringList& flagItems() {
    static const QStringList items = {QStringLiteral("否"), QStringLiteral("是")};
    return items;
}

// A row as read: fno, fms, fcf, fbb, fmr, fbl (mrc) or fno, sno, sms, scf, sbb, smr, sbl (mrcsub).
struct DefinitionRow {
    QVariantList values;
    QString text(int column) const { return values.value(column).isNull() ? QString() : values.value(column).toString(); }
};

// What an editor holds: code (tag or subfield code), description, three flags, value list.
struct DefinitionEdit {
    QString code, description;
    int repeatable = 0, mandatory = 0, shown = 0;
    QStringList values;
};

QList<DefinitionRow> marcFields(db::Database& db);                       // in tag order
QList<DefinitionRow> marcSubfields(db::Database& db, const QString& tag);  // in code order

// original: the row being changed, or nullopt for a new row.
void saveField(db::Database& db, const std::optional<DefinitionRow>& original, const DefinitionEdit& edit);
void deleteField(db::Database& db, const DefinitionRow& row);
void saveSubfield(db::Database& db, const QString& tag, const std::optional<DefinitionRow>& original,
                  const DefinitionEdit& edit);
void deleteSubfield(db::Database& db, const DefinitionRow& row);

}  // namespace folium::upkeep
