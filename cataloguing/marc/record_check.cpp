/*
 * Checks a record before it is saved. It adds the default rows, collects the tags and subfields
 * the rule names but the table lacks, then collects the mandatory rows without data. Each list
 * becomes either an information box, which refuses the save, or a Yes/No question, where Yes lets
 * it go on. Any exception, such as an unreadable mandatory flag, becomes an error box and a
 * refusal.
 */
#include "cataloguing/marc/record_check.h"

#include "cataloguing/marc/marc_error.h"
#include "cataloguing/marc/record_defaults.h"

namespace folium::marc {
namespace {

bool isNumber(const QString& s) {
    bool ok = false;
    s.trimmed().toLongLong(&ok);
    return ok;
}

bool hasTag(const MarcFieldTable& t, const QString& tag) {
    for (const MarcRow& r : t.rows())
        if (r.tag == tag) return true;
    return false;
}

bool hasSubfield(const MarcFieldTable& t, const QString& tag, const QString& code) {
    for (const MarcRow& r : t.rows())
        if (r.tag == tag && r.code == code) return true;
    return false;
}

// A mandatory flag: a number (non-zero is true) or True/False.
bool isSet(const QString& flag) {
    bool ok = false;
    // A number decides first, so "0" and "0.0" are false and "2" is true; a flag such as "yes"
    // throws.
    const double n = flag.trimmed().toDouble(&ok);
    if (ok) return n != 0;
    if (flag.trimmed().compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (flag.trimmed().compare(u"false", Qt::CaseInsensitive) == 0) return false;
    throw MarcError(QStringLiteral("必备标志“%1”既不是数字也不是真假值").arg(flag));
}

}  // namespace

bool CheckMarc(MarcFieldTable& table, const QDateTime& now, MarcPrompts& prompts) {
    return CheckMarc(table, now, prompts, QStringView(kMandatoryFieldRule));
}

bool CheckMarc(MarcFieldTable& table, const QDateTime& now, MarcPrompts& prompts, QStringView mandatoryRule) {
    try {
        SetDefaultValue(table, now, prompts);

        QString missing;
        QString tag;
        // `tag` carries over from the last number, so in the default rule "af" checks 200$a and
        // 200$f, and "abc" checks 801$a, $b and $c.
        for (const QString& element : mandatoryRule.toString().split(';')) {
            if (isNumber(element)) {
                tag = element;
                if (!hasTag(table, tag)) missing += "[" + tag + "];";
            } else {
                for (QChar code : element)
                    if (!hasSubfield(table, tag, code)) missing += "[" + tag + "$" + code + "],";
            }
        }
        if (!missing.isEmpty()) {
            // The test is on the collected text, so a missing subfield of 200, written [200$a],
            // blocks the save too.
            if (missing.contains(u"200") || missing.contains(u"001")) {
                prompts.inform(QStringLiteral("缺少下列必备字段：") + missing);
                return true;
            }
            if (!prompts.askYesNo(QStringLiteral("缺少必备字段：") + missing + QStringLiteral(" 确认忽略该字段值吗？")))
                return true;
        }

        QString empty;
        for (int i = 0; i < table.rowCount(); ++i) {
            MarcRow& r = table.row(i);
            // The "1" stays in the table whatever the answer, so a row without a flag counts as
            // mandatory.
            if (r.mandatory.isEmpty()) r.mandatory = QStringLiteral("1");
            if (r.data.isEmpty() && isSet(r.mandatory)) empty += "[" + r.tag + "$" + r.code + "];";
        }
        if (empty.isEmpty()) return false;
        if (empty.contains(u"200$f") || empty.contains(u"200$a") || empty.contains(u"690$a")) {
            prompts.inform(QStringLiteral("下列字段值不能为空：") + empty);
            return true;
        }
        return !prompts.askYesNo(QStringLiteral("下列字段值不能为空：") + empty + QStringLiteral(" 确认忽略该字段值吗？"));
    } catch (const std::exception& e) {
        prompts.inform(QStringLiteral("CheckMarc Error:") + QString::fromUtf8(e.what()));
        return true;
    }
}

}  // namespace folium::marc
