/*
 * Builds the pick list shown when a row is to be added. In the field column it gathers each
 * distinct tag in the table and asks the definitions which fields may still be added. Otherwise it
 * gathers the codes under the current row's tag and asks which subfields may be added. An empty
 * list or a thrown error is reported through the prompts.
 */
#include "cataloguing/marc/addable_fields.h"

namespace folium::marc {

std::vector<Candidate> ListAddableFields(const MarcFieldTable& table, int currentRow, bool fieldColumn,
                                         const FieldDefinitions& defs, MarcPrompts& prompts) {
    try {
        std::vector<Candidate> out;
        if (fieldColumn) {
            QStringList tags;
            for (const MarcRow& r : table.rows())
                if (!tags.contains(r.tag)) tags << r.tag;
            for (const FieldDef& f : defs.addableFields(tags))
                out.push_back({f.tag, f.name.value_or(QString()), f.valueList.value_or(QString())});
        } else {
            const QString tag = table.row(currentRow).tag;
            QStringList codes;
            // Codes are gathered from every row with this tag, across all fields of it, so a
            // non-repeatable code present in any of them is left out.
            for (const MarcRow& r : table.rows())
                if (r.tag == tag) codes << r.code;
            for (const SubfieldDef& s : defs.addableSubfields(tag, codes))
                out.push_back({s.code, s.name.value_or(QString()), s.valueList.value_or(QString())});
        }
        if (out.empty())
            prompts.inform(fieldColumn ? QStringLiteral("没有可以添加的字段！") : QStringLiteral("没有可以添加的子字段！"));
        return out;
    } catch (const std::exception& e) {
        prompts.inform(QString::fromUtf8(e.what()));
        return {};
    }
}

}  // namespace folium::marc
