/*
 * Fills the field table for a new record and adds default rows before a check. LoadDefaultTemplate
 * builds every row in a local vector and hands it to the table only when no needed column was
 * Null. CheckField finds or places one row. SetDefaultValue calls it six times, sets the
 * indicators and asks for a redraw. Each routine catches its own exceptions and reports them
 * through prompts.
 */
#include "cataloguing/marc/record_defaults.h"

#include "cataloguing/marc/marc_error.h"

namespace folium::marc {
namespace {

QString required(const std::optional<QString>& v, const QString& tag, const char* column) {
    // Throwing here ends LoadDefaultTemplate before setRows, which is why a Null column leaves the
    // table as it was.
    if (!v) throw MarcError(QStringLiteral("字段%1的定义缺少%2（Null）").arg(tag, column));
    return *v;
}

// A tag read as a whole number; anything else stops the search for a place.
int tagNumber(const QString& tag) {
    bool ok = false;
    const int n = tag.trimmed().toInt(&ok);
    if (!ok) throw MarcError(QStringLiteral("字段标识“%1”不是数字").arg(tag));
    return n;
}

}  // namespace

void LoadDefaultTemplate(MarcFieldTable& table, const FieldDefinitions& defs, MarcPrompts& prompts) {
    try {
        const std::vector<FieldDef> fields = defs.templateFields();
        if (fields.empty()) {
            prompts.inform(QStringLiteral("没有定义MARC格式，请先定义MARC格式再使用MARC编目功能!"));
            return;
        }
        std::vector<MarcRow> rows;
        for (const FieldDef& f : fields) {
            MarcRow fieldRow;
            fieldRow.tag = f.tag;
            fieldRow.fieldName = required(f.name, f.tag, "fms");
            fieldRow.fieldValueList = required(f.valueList, f.tag, "fbl");
            const QString fieldMandatory = required(f.mandatory, f.tag, "fbb");
            // The field's own flag is still required even when its subfields supply the flags of
            // the rows.
            const std::vector<SubfieldDef> subs = defs.templateSubfields(f.tag);
            if (subs.empty()) {
                fieldRow.mandatory = fieldMandatory;
                rows.push_back(fieldRow);
                continue;
            }
            for (const SubfieldDef& s : subs) {
                MarcRow r = fieldRow;
                const QString where = f.tag + "$" + s.code;
                r.code = s.code;
                r.subfieldName = required(s.name, where, "sms");
                r.subfieldValueList = required(s.valueList, where, "sbl");
                r.mandatory = required(s.mandatory, where, "sbb");
                rows.push_back(std::move(r));
            }
        }
        table.setRows(std::move(rows));
    } catch (const std::exception& e) {
        prompts.inform(QString::fromUtf8(e.what()));
    }
}

void CheckField(MarcFieldTable& table, const QString& tag, const QString& fieldName, const QString& code,
                const QString& subfieldName, const QString& value, MarcPrompts& prompts) {
    try {
        const int n = table.rowCount();
        int behindLastRun = -1;
        // i walks the table run by run of the tag. With a code, each run is searched, and when
        // none holds the code, behindLastRun ends up just past the last run.
        for (int i = 0; i < n;) {
            if (table.row(i).tag != tag) {
                ++i;
                continue;
            }
            if (code.isEmpty()) {
                // Without a code, the first row of the tag decides: a filled row keeps its data
                // and no row is added.
                if (table.row(i).data.isEmpty()) table.row(i).data = value;
                return;
            }
            for (; i < n && table.row(i).tag == tag; ++i) {
                if (table.row(i).code == code) {
                    if (table.row(i).data.isEmpty()) table.row(i).data = value;
                    return;
                }
            }
            behindLastRun = i;
        }
        int at = behindLastRun;
        if (at < 0) {
            // Tags are compared as numbers: with rows 001, 010, 200 and tag 101, the row goes in
            // at 2. A non-numeric tag, whether wanted or met before the place, throws and nothing
            // is inserted.
            const int wanted = tagNumber(tag);
            at = n;
            for (int i = 0; i < n; ++i) {
                if (tagNumber(table.row(i).tag) > wanted) {
                    at = i;
                    break;
                }
            }
        }
        MarcRow row;
        row.tag = tag;
        row.fieldName = fieldName;
        row.code = code;
        row.subfieldName = subfieldName;
        row.data = value;
        table.insertRow(at, std::move(row));
    } catch (const std::exception& e) {
        prompts.inform(QStringLiteral("Check Field Error:") + QString::fromUtf8(e.what()));
    }
}

void SetDefaultValue(MarcFieldTable& table, const QDateTime& now, MarcPrompts& prompts) {
    try {
        // 005 holds the moment as yyyymmddhhmmss.0; 801$c the date.
        const QString moment = now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".0");
        const QString date = now.date().toString(QStringLiteral("yyyy-MM-dd"));
        // The order of the 801 calls keeps the subfields in order: a table without 801 gets $a
        // placed by tag number, then $b behind that run and $c behind $b.
        CheckField(table, "001", "记录标识号", "", "", "自动生成", prompts);
        CheckField(table, "005", "记录处理时间", "", "", moment, prompts);
        CheckField(table, "010", "ISBN", "d", "获得方式或定价", "0", prompts);
        CheckField(table, "801", "记录来源", "a", "国家", "CN", prompts);
        CheckField(table, "801", "记录来源", "b", "编目机构", "Folium", prompts);
        CheckField(table, "801", "记录来源", "c", "处理日期", date, prompts);
        for (int i = 0; i < table.rowCount(); ++i) {
            MarcRow& r = table.row(i);
            // This runs after the six CheckField calls, so rows they inserted get indicators too;
            // any length but two, empty included, is replaced.
            if (r.indicators.size() != 2) r.indicators = r.tag == u"200" ? QStringLiteral("1 ") : QStringLiteral("  ");
        }
        prompts.tableChanged();
    } catch (const std::exception& e) {
        prompts.inform(QStringLiteral("Set Default Value Error:") + QString::fromUtf8(e.what()));
    }
}

}  // namespace folium::marc
