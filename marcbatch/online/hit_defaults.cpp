/*
 * SetHitDefaults passes this window's stamp values to SetDefaultRows. CellKey filters a typed key
 * by tag and subfield code.
 */
#include "marcbatch/online/hit_defaults.h"

#include "marcbatch/records/file_record_check.h"

namespace folium::marcbatch {

void SetHitDefaults(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts) {
    SetDefaultRows(table, QStringLiteral("自动生成"), now, QStringLiteral("1 "), prompts);
}

std::optional<QString> CellKey(const QString& tag, const QString& code, const QString& typed) {
    if (tag == u"690" && code == u"a") return typed.toUpper();
    // On 010$d a key passes only if every character is an ASCII digit or a dot, so "a" and "/" are
    // refused.
    if (tag == u"010" && code == u"d") {
        for (QChar c : typed)
            if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.')) return std::nullopt;
    }
    return typed;
}

}  // namespace folium::marcbatch
