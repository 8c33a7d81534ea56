/*
 * Fills in the default rows of a MARC field table and checks a record against the mandatory field
 * rule. SetDefaultRows passes each default through marc::CheckField, then gives every short
 * indicator a two-character value, then calls prompts.tableChanged. SetFileDefaults calls it with
 * a time-based record id and blank indicators for 200. CheckFileRecord first lists any tags or
 * subfields that are missing. Only when nothing is missing does it give empty flags "1" and report
 * mandatory rows that have no data. Each failure is turned into a prompts.inform message instead
 * of being thrown.
 */
#include "file_record_check.h"

#include "record_stamp.h"

#include "cataloguing/marc/record_check.h"
#include "cataloguing/marc/record_defaults.h"

#include <stdexcept>

namespace folium::marcbatch {

using marc::MarcRow;

void SetDefaultRows(marc::MarcFieldTable& table, const QString& recordId, const QDateTime& now,
                    const QString& titleIndicators, marc::MarcPrompts& prompts) {
    try {
        marc::CheckField(table, "001", "记录标识号", "", "", recordId, prompts);
        // Field 005 and 801$c are built from the same `now`: 005 gets the full stamp ending in
        // ".0", and 801$c gets the date only.
        marc::CheckField(table, "005", "记录处理时间", "", "", FormatStamp(now), prompts);
        marc::CheckField(table, "010", "ISBN", "d", "获得方式或定价", "0", prompts);
        marc::CheckField(table, "801", "记录来源", "a", "国家", "CN", prompts);
        marc::CheckField(table, "801", "记录来源", "b", "编目机构", "Folium", prompts);
        marc::CheckField(table, "801", "记录来源", "c", "处理日期", FormatStamp(now.date()), prompts);
        // Indicators are fixed after all the defaults are in, so the loop also covers rows that
        // CheckField inserted.
        for (int i = 0; i < table.rowCount(); ++i) {
            MarcRow& r = table.row(i);
            // Only an indicator string of exactly two characters is kept; for example, a lone "1"
            // on 200 becomes titleIndicators.
            if (r.indicators.size() != 2) r.indicators = r.tag == u"200" ? titleIndicators : QStringLiteral("  ");
        }
        prompts.tableChanged();
    } catch (const std::exception& e) {
        prompts.inform(QStringLiteral("Set Default Value Error:") + QString::fromUtf8(e.what()));
    }
}

void SetFileDefaults(marc::MarcFieldTable& table, const QDateTime& now, marc::MarcPrompts& prompts) {
    SetDefaultRows(table, NewRecordId(now), now, QStringLiteral("  "), prompts);
}

namespace {

bool hasTag(const marc::MarcFieldTable& table, const QString& tag) {
    for (const MarcRow& r : table.rows())
        if (r.tag == tag) return true;
    return false;
}

bool hasSubfield(const marc::MarcFieldTable& table, const QString& tag, QChar code) {
    for (const MarcRow& r : table.rows())
        if (r.tag == tag && r.code.size() == 1 && r.code[0] == code) return true;
    return false;
}

// A mandatory flag read as a Boolean: a number (non-zero true) or true/false.
bool flagIsTrue(const QString& flag) {
    const QString f = flag.trimmed();
    bool ok = false;
    // Any number is accepted: "0" and "0.0" read as false, "2" as true.
    const double n = f.toDouble(&ok);
    if (ok) return n != 0;
    if (f.compare(u"true", Qt::CaseInsensitive) == 0 || f == u"真") return true;
    if (f.compare(u"false", Qt::CaseInsensitive) == 0 || f == u"假") return false;
    // CheckFileRecord catches this and shows it as "CheckMarc Error:" followed by this text.
    throw std::runtime_error("类型不匹配");
}

}  // namespace

bool CheckFileRecord(marc::MarcFieldTable& table, marc::MarcPrompts& prompts) {
    try {
        QString report;
        QString tag;
        // In the rule, a numeric entry names a tag and a non-numeric entry lists subfield codes of
        // the last tag seen. For example, "200;af" checks tag 200, then 200$a and 200$f.
        for (const QString& entry : QString::fromUtf16(marc::kMandatoryFieldRule).split(u';', Qt::SkipEmptyParts)) {
            bool numeric = false;
            // The parse only decides whether the entry is a tag; its value is not used.
            entry.toInt(&numeric);
            if (numeric) {
                tag = entry;
                // A missing tag is reported ending in ";", and a missing subfield ending in ",",
                // giving "[100];[200$f],".
                if (!hasTag(table, tag)) report += u'[' + tag + QStringLiteral("];");
                continue;
            }
            for (QChar c : entry)
                if (!hasSubfield(table, tag, c)) report += u'[' + tag + u'$' + c + QStringLiteral("],");
        }
        if (!report.isEmpty()) {
            prompts.inform(QStringLiteral("缺少下列必备字段：") + report);
            return false;
        }
        // This is reached only when nothing was missing, so `report` is empty again.
        for (int i = 0; i < table.rowCount(); ++i) {
            MarcRow& r = table.row(i);
            // An empty flag is written back as "1" in the caller's table, so the row counts as
            // mandatory now and on later checks.
            if (r.mandatory.isEmpty()) r.mandatory = QStringLiteral("1");
            // flagIsTrue runs only for rows with empty data, so an unreadable flag on a filled row
            // never raises an error.
            if (r.data.isEmpty() && flagIsTrue(r.mandatory)) report += u'[' + r.tag + u'$' + r.code + QStringLiteral("];");
        }
        if (!report.isEmpty()) {
            prompts.inform(QStringLiteral("下列字段值不能为空：") + report);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        prompts.inform(QStringLiteral("CheckMarc Error:") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace folium::marcbatch
