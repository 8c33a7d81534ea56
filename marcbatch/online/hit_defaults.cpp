#include "marcbatch/online/hit_defaults.h"

#include "cataloguing/marc/record_defaults.h"

namespace folium::marcbatch {

void SetHitDefaults(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts) {
    try {
        // Every part two digits wide: the file editor's stamp leaves a day or
        // hour below 4 unpadded, which no reader of 005 or 801$c takes.
        const QString moment = now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".0");
        const QString day = now.date().toString(QStringLiteral("yyyyMMdd"));
        marc::CheckField(table, "001", "记录标识号", "", "", "自动生成", prompts);
        marc::CheckField(table, "005", "记录处理时间", "", "", moment, prompts);
        marc::CheckField(table, "010", "ISBN", "d", "获得方式或定价", "0", prompts);
        marc::CheckField(table, "801", "记录来源", "a", "国家", "CN", prompts);
        marc::CheckField(table, "801", "记录来源", "b", "编目机构", "Folium", prompts);
        marc::CheckField(table, "801", "记录来源", "c", "处理日期", day, prompts);
        for (int i = 0; i < table.rowCount(); ++i) {
            marc::MarcRow& r = table.row(i);
            if (r.indicators.size() != 2) r.indicators = r.tag == u"200" ? QStringLiteral("1 ") : QStringLiteral("  ");
        }
        prompts.tableChanged();
    } catch (const std::exception& e) {
        prompts.inform(QStringLiteral("Set Default Value Error:") + QString::fromUtf8(e.what()));
    }
}

std::optional<QString> CellKey(const QString& tag, const QString& code, const QString& typed) {
    if (tag == u"690" && code == u"a") return typed.toUpper();
    if (tag == u"010" && code == u"d") {
        for (QChar c : typed)
            if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.')) return std::nullopt;
    }
    return typed;
}

}  // namespace folium::marcbatch
