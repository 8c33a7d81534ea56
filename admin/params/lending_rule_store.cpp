/*
 * Reads and saves each reader type's lending rules from the para rows whose dzlx is not Null. Each
 * rule has eight numbers shown as text, plus the flags wz and ws. readTypeRules turns stored
 * values into display text and keeps the raw values in `read`. saveTypeRules binds each text back
 * to a value, refusing bad input with a DbError that names the caption. It updates the row only if
 * the row still holds the values read.
 */
#include "lending_rule_store.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/result_table.h"
#include "common/db/row.h"
#include "common/db/guard/row_as_read.h"
#include "common/money/money.h"

namespace folium::admin {

namespace {

// Index n of both tables is rule number n. The select in readTypeRules reads these columns at
// positions 2 to 9.
const char* const kColumns[kRuleNumberCount] = {"zdjs", "jrrq", "xjcs", "yjsl", "yjts", "pl", "pl1", "pl2"};
const char* const kCaptions[kRuleNumberCount] = {"可借数量", "可借天数", "续借次数", "预借数量",
                                                 "预借天数", "损坏罚倍", "丢失罚倍", "超期罚款(元)"};

// A multiple of the price or an amount, as exact hundredths; nullopt for Null.
std::optional<Money> hundredths(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return Money::parse(value.toString());
}

// Null shows as "0". The fine pl2 is shown as money, and the two multiples as hundredths, falling
// back to the raw text when it cannot be parsed.
QString shown(int number, const QVariant& value) {
    if (value.isNull()) return QStringLiteral("0");
    if (number == kPl2) return plainMoney(db::moneyValue(value));
    if (number == kPl || number == kPl1) {
        const std::optional<Money> h = hundredths(value);
        return h ? plainMoney(*h) : value.toString().trimmed();
    }
    return value.toString().trimmed();
}

// Null gives nullopt, "0" or "false" in any case gives false, and anything else, such as "1",
// gives true.
std::optional<bool> flag(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    return value.toString().trimmed() != u"0" && value.toString().trimmed().compare(u"false", Qt::CaseInsensitive) != 0;
}

[[noreturn]] void refuse(int number, const QString& text) {
    throw db::DbError(QStringLiteral("类型不匹配：[") + ruleCaption(number) + QStringLiteral("]不能取值“") + text +
                      QStringLiteral("”"));
}

// The value bound for a number's text; an empty text is 0.
QVariant boundValue(int number, const QString& text) {
    // The empty test runs before trimming. A text of blanks goes on and is refused by the checks
    // below.
    if (text.isEmpty()) return number == kPl2 ? Money().toDbValue() : QVariant(0);
    const QString t = text.trimmed();
    if (number == kPl2 || number == kPl || number == kPl1) {
        const std::optional<Money> value = Money::parse(t);
        // The two multiples are numeric(8,2): at most 999999.99.
        if (!value || value->cents() < 0 || (number != kPl2 && value->cents() > 99999999)) refuse(number, text);
        // The multiples are bound as text, the fine as a money value.
        return number == kPl2 ? value->toDbValue() : QVariant(value->toString());
    }
    // Only digits pass, so "-5" and "1.5" are refused. Ten digits at most keep toLongLong in
    // range, and the int limit then refuses "2147483648".
    bool ok = !t.isEmpty();
    for (const QChar c : t) ok = ok && c >= u'0' && c <= u'9';
    const qint64 value = ok && t.size() <= 10 ? t.toLongLong() : -1;
    if (value < 0 || value > 2147483647) refuse(number, text);
    return QVariant(int(value));
}

}  // namespace

QString ruleColumn(int number) { return QString::fromLatin1(kColumns[number]); }
QString ruleCaption(int number) { return QString::fromUtf8(kCaptions[number]); }

QList<TypeRules> readTypeRules(db::Database& db) {
    const db::ResultTable t = db.select(QStringLiteral(
        "select dzlx,id,zdjs,jrrq,xjcs,yjsl,yjts,pl,pl1,pl2,wz,ws from para where dzlx is not null order by id"));
    QList<TypeRules> out;
    for (int r = 0; r < t.rowCount(); ++r) {
        const db::Row row = t.row(r);
        TypeRules rules;
        rules.type = row.text(0);
        rules.id = row.integer(1);
        for (int n = 0; n < kRuleNumberCount; ++n) rules.numbers[n] = shown(n, row.value(2 + n));
        rules.wz = flag(row.value(10));
        rules.ws = flag(row.value(11));
        // Columns 2 to 11 are kept raw, in the same order saveTypeRules writes them, for the
        // as-read comparison.
        for (int c = 2; c <= 11; ++c) rules.read << row.value(c);
        out << rules;
    }
    return out;
}

void saveTypeRules(db::Database& db, const TypeRules& asRead, const RuleTexts& numbers, bool wz, bool ws) {
    QVariantList values;
    for (int n = 0; n < kRuleNumberCount; ++n) values << boundValue(n, numbers[n]);
    values << (wz ? 1 : 0) << (ws ? 1 : 0);
    // The update compares asRead.read with the ten stored columns. On a mismatch the row is not
    // changed.
    db::UpdateAsRead(QStringLiteral("para"), {QStringLiteral("id")}, {asRead.id})
        .set(QStringLiteral("zdjs,jrrq,xjcs,yjsl,yjts,pl,pl1,pl2,wz,ws").split(u','), asRead.read, values)
        .run(db);
}

}  // namespace folium::admin
