#pragma once
// The operator's MARC template ([user].mrcmb): the layout of the field table
// (fields, subfield codes, order) without data.
//
// Format: the last row index as three digits ("004"); then per field its
// tag, Chr(30), one character per row (the subfield code, or Chr(31) for a
// row without code) and Chr(31) closing the field unless the character just
// written is Chr(31). Rows 001, 010 $a $d, 200 $a $f give
// "004" "001" RS US "010" RS "ad" US "200" RS "af" US.
//
//   MakeUserTemplate(table)        throws std::length_error past 1000 rows
//   ReadUserTemplate(text)         the rows it describes (tag, code, row number);
//                                  throws TemplateError with what was read so far
//   StoreUserTemplate(db, id, t) / LoadUserTemplate(db, id)  (bound values;
//                                  nullopt for no row, Null or blank text)

#include "cataloguing/marc/field_table.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

namespace folium::db {
class Database;
}

namespace folium::editor {

inline constexpr const char* kTemplateSaved = "模板保存成功！";
inline constexpr const char* kTemplateFewerFields = "要导入的MARC模板字段比现有字段少，您确认要导入吗？";
inline constexpr const char* kTemplateLoadError = "导入MARC模板错误：";

QString MakeUserTemplate(const marc::MarcFieldTable& table);

class TemplateError : public std::runtime_error {
public:
    TemplateError(const std::string& what, std::vector<marc::MarcRow> rows)
        : std::runtime_error(what), rows_(std::move(rows)) {}
    const std::vector<marc::MarcRow>& rowsRead() const { return rows_; }

private:
    std::vector<marc::MarcRow> rows_;
};

// The template's last row index (its first three characters); throws TemplateError.
int UserTemplateLastRow(const QString& text);
std::vector<marc::MarcRow> ReadUserTemplate(const QString& text);

void StoreUserTemplate(db::Database& db, int userId, const QString& text);
std::optional<QString> LoadUserTemplate(db::Database& db, int userId);

}  // namespace folium::editor
