/*
 * Answers definition look-ups from table mrc for fields and table mrcsub for subfields, passing
 * each tag and code as a bound parameter. Every cell goes through cell(), which keeps a Null apart
 * from text. text() and flagFromCell() then turn that cell into the optional members of FieldDef
 * and SubfieldDef. The addable lists read all definitions of one table or tag and filter them in
 * memory against the present tags or codes.
 */
#include "cataloguing/marc/db_field_definitions.h"

#include "common/db/database.h"

namespace folium::marc {
namespace {

// A cell as text, read through the typed row (null stays null for the callers below).
QVariant cell(const db::ResultTable& t, int row, int column) {
    // The cell is read through the typed row so that a Null reaches the callers as an empty
    // QVariant rather than as an empty string.
    const db::Row r = t.row(row);
    return r.isNull(column) ? QVariant() : QVariant(r.text(column));
}

std::optional<QString> text(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// An integer flag as the table keeps it, as text ("1", "0").
std::optional<QString> flagFromCell(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    // The flag goes through toLongLong, so a non-numeric cell reads as 0 and is kept as "0".
    return QString::number(v.toLongLong());
}

// The subfields of `tag` read as sno,sms,sbl,sbb.
std::vector<SubfieldDef> subfieldsOf(const QString& tag, const db::ResultTable& t) {
    std::vector<SubfieldDef> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back(
            {tag, cell(t, r, 0).toString(), text(cell(t, r, 1)), text(cell(t, r, 2)), flagFromCell(cell(t, r, 3))});
    return out;
}

// Only an explicit 0 counts as non-repeatable: a Null fcf or scf never excludes a definition.
bool isZero(const QVariant& v) { return !v.isNull() && v.toLongLong() == 0; }

}  // namespace

std::optional<FieldDef> DbFieldDefinitions::field(const QString& tag) const {
    const db::ResultTable t = db_.select("select fms,fbl,fbb from mrc where fno=?", {tag});
    // A tag with no row yields nothing; with several rows, only the first is used.
    if (t.rowCount() == 0) return std::nullopt;
    return FieldDef{tag, text(cell(t, 0, 0)), text(cell(t, 0, 1)), flagFromCell(cell(t, 0, 2))};
}

std::optional<SubfieldDef> DbFieldDefinitions::subfield(const QString& tag, const QString& code) const {
    const db::ResultTable t = db_.select("select sms,sbl,sbb from mrcsub where fno=? and sno=?", {tag, code});
    if (t.rowCount() == 0) return std::nullopt;
    return SubfieldDef{tag, code, text(cell(t, 0, 0)), text(cell(t, 0, 1)), flagFromCell(cell(t, 0, 2))};
}

std::vector<SubfieldDef> DbFieldDefinitions::subfields(const QString& tag) const {
    // The query has no order clause, so subfields come in the order the database returns them.
    return subfieldsOf(tag, db_.select("select sno,sms,sbl,sbb from mrcsub where fno=?", {tag}));
}

std::vector<FieldDef> DbFieldDefinitions::templateFields() const {
    // Only rows with fmr = 1 belong to the default template, sorted by tag.
    const db::ResultTable t = db_.select("select fno,fms,fbl,fbb from mrc where fmr=1 order by fno");
    std::vector<FieldDef> out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.push_back({cell(t, r, 0).toString(), text(cell(t, r, 1)), text(cell(t, r, 2)), flagFromCell(cell(t, r, 3))});
    return out;
}

std::vector<SubfieldDef> DbFieldDefinitions::templateSubfields(const QString& tag) const {
    return subfieldsOf(tag, db_.select("select sno,sms,sbl,sbb from mrcsub where fno=? and smr=1 order by sno", {tag}));
}

// The present tags are compared here rather than spliced into an "in (...)" list.
std::vector<FieldDef> DbFieldDefinitions::addableFields(const QStringList& present) const {
    // fcf takes the place of fbb here, so the mandatory member of every addable result is left
    // nullopt.
    const db::ResultTable t = db_.select("select fno,fms,fbl,fcf from mrc order by fno");
    QStringList excluded;
    // The first pass collects the excluded tags, so a tag with several rows drops every row if any
    // of them is non-repeatable and present. For example, with present = {"200"} and 200's fcf =
    // 0, 200 is left out while 701 with fcf = 1 stays.
    for (int r = 0; r < t.rowCount(); ++r)
        if (isZero(cell(t, r, 3)) && present.contains(cell(t, r, 0).toString()))
            excluded << cell(t, r, 0).toString();
    std::vector<FieldDef> out;
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString tag = cell(t, r, 0).toString();
        if (!excluded.contains(tag)) out.push_back({tag, text(cell(t, r, 1)), text(cell(t, r, 2)), std::nullopt});
    }
    return out;
}

std::vector<SubfieldDef> DbFieldDefinitions::addableSubfields(const QString& tag, const QStringList& present) const {
    // This follows the same two passes as addableFields, but over the subfields of one tag, with
    // scf deciding repeatability.
    const db::ResultTable t = db_.select("select sno,sms,sbl,scf from mrcsub where fno=? order by sno", {tag});
    QStringList excluded;
    for (int r = 0; r < t.rowCount(); ++r)
        if (isZero(cell(t, r, 3)) && present.contains(cell(t, r, 0).toString()))
            excluded << cell(t, r, 0).toString();
    std::vector<SubfieldDef> out;
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString code = cell(t, r, 0).toString();
        if (!excluded.contains(code))
            out.push_back({tag, code, text(cell(t, r, 1)), text(cell(t, r, 2)), std::nullopt});
    }
    return out;
}

}  // namespace folium::marc
