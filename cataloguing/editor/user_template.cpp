/*
 * Builds and reads the operator's MARC template, the layout of the field table stored as text in
 * [user].mrcmb. MakeUserTemplate walks the table in order and groups consecutive rows into fields
 * using FieldIds. ReadUserTemplate first reads the header through UserTemplateLastRow to size its
 * row vector, then walks the text one field at a time. StoreUserTemplate and LoadUserTemplate move
 * that text with bound values.
 */
#include "cataloguing/editor/user_template.h"

#include "common/db/database.h"
#include "cataloguing/editor/field_grid.h"

namespace folium::editor {

namespace {

constexpr QChar kRS(0x1E);
constexpr QChar kUS(0x1F);

}  // namespace

QString MakeUserTemplate(const marc::MarcFieldTable& table) {
    if (table.rowCount() > 1000) throw std::length_error("溢出");
    // The header is LastRow padded with zeros to at least three digits, and UserTemplateLastRow
    // reads exactly those three characters back.
    QString out = QString::number(table.LastRow()).rightJustified(3, QLatin1Char('0'));
    const std::vector<int> ids = FieldIds(table);
    for (int i = 0; i < table.rowCount(); ++i) {
        const marc::MarcRow& row = table.row(i);
        // A field opens on the first row, whenever the field id changes, or on any row with a
        // negative id, so each such row becomes a field of its own.
        const bool opens = i == 0 || ids[i] != ids[i - 1] || ids[i] < 0;
        if (opens) {
            if (i > 0 && out.back() != kUS) out += kUS;
            out += row.tag + kRS;
        }
        // A row without a code writes US. For a code-less field such as 001 this also closes the
        // field, so no second US is added.
        out += row.code.isEmpty() ? kUS : row.code.at(0);
    }
    if (out.back() != kUS) out += kUS;
    return out;
}

int UserTemplateLastRow(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().left(3).toInt(&ok);
    if (!ok || n < 0) throw TemplateError("类型不匹配", {});
    return n;
}

std::vector<marc::MarcRow> ReadUserTemplate(const QString& source) {
    const QString text = source.trimmed();
    const int last = UserTemplateLastRow(text);
    std::vector<marc::MarcRow> rows(last + 1);
    int current = 0;
    int p = 3;
    // Rows land at index current. A template with more rows than its header declares throws,
    // carrying the rows filled so far.
    auto place = [&](const QString& tag, const QString& code) {
        if (current > last) throw TemplateError("下标越界", rows);
        marc::MarcRow& row = rows[current];
        row.tag = tag;
        row.code = code;
        row.rowNumber = QString::number(current);
        row.data.clear();
    };
    while (p < text.size()) {
        const QString tag = text.mid(p, 3);
        p += 4;  // the tag and Chr(30)
        bool any = false;
        // The field is first placed as a code-less row. If codes follow, the first code overwrites
        // that same row, because current has not moved yet.
        place(tag, {});
        rows[current].fieldStart = true;
        while (p < text.size() && text.at(p) != kUS) {
            place(tag, text.at(p));
            if (!any) rows[current].fieldStart = true;
            any = true;
            ++current;
            ++p;
        }
        // A field with no codes, such as "001" RS US, still takes one row, so current is advanced
        // past it here.
        if (!any) ++current;
        ++p;  // past the Chr(31)
    }
    return rows;
}

void StoreUserTemplate(db::Database& db, int userId, const QString& text) {
    db.execute(QStringLiteral("update [user] set mrcmb=? where id=?"), {text, userId});
}

std::optional<QString> LoadUserTemplate(db::Database& db, int userId) {
    const QVariant v = db.scalar(QStringLiteral("select mrcmb from [user] where id=?"), {userId});
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toString().trimmed();
}

}  // namespace folium::editor
