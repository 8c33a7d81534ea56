/*
 * Fills in the names, value lists and mandatory flags of each row from definitions held for one
 * call. It also wraps the table's reader so that a record it accepts gets those columns right
 * away.
 */
#include "cataloguing/marc/field_memo.h"

#include "cataloguing/marc/held_field_definitions.h"

namespace folium::marc {

void GetFieldMemo(MarcFieldTable& table, const FieldDefinitions& source, MarcPrompts& prompts) {
    // One holder serves the whole loop, so each tag's definitions are read at most twice per call,
    // however many rows share it.
    const HeldFieldDefinitions defs(source);
    try {
        for (int i = 0; i < table.rowCount(); ++i) {
            MarcRow& row = table.row(i);
            if (!row.tag.isEmpty()) {
                if (const std::optional<FieldDef> f = defs.field(row.tag)) {
                    if (f->name) row.fieldName = *f->name;
                    if (f->valueList) row.fieldValueList = *f->valueList;
                    if (f->mandatory) row.mandatory = *f->mandatory;
                } else {
                    row.fieldName = QStringLiteral("未知字段");
                }
            }
            if (!row.code.isEmpty()) {
                // The subfield look-up uses the row's tag as it stands, even when that tag is
                // empty.
                if (const std::optional<SubfieldDef> s = defs.subfield(row.tag, row.code)) {
                    if (s->name) row.subfieldName = *s->name;
                    if (s->valueList) row.subfieldValueList = *s->valueList;
                    // This is assigned after the field's flag, so a subfield's mandatory value
                    // replaces the field's on the same row.
                    if (s->mandatory) row.mandatory = *s->mandatory;
                } else {
                    row.subfieldName = QStringLiteral("未知子字段");
                }
            }
        }
    } catch (const std::exception& e) {
        // Rows already handled keep what they received, and the loop does not resume after an
        // error.
        prompts.inform(QString::fromUtf8(e.what()));
    }
}

QString LoadMarcRecord(MarcFieldTable& table, Leader& leader, QStringView text, const FieldDefinitions& defs,
                       MarcPrompts& prompts) {
    const QString message = table.LoadMarcRecord(text, leader);
    // A refused record leaves the table untouched, so there is nothing to look up.
    if (message.isEmpty()) GetFieldMemo(table, defs, prompts);
    return message;
}

}  // namespace folium::marc
