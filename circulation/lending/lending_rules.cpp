/*
 * Reads a reader type's fine rates and lending rules from table para, always from the type's first
 * row by id. ratesOf and rulesOf take a starting column, so the same parsing serves the
 * three-column queries, the six-column combined query and a caller's wider table through
 * typeParametersAt.
 */
#include "lending_rules.h"

#include "lending_money.h"

#include "common/db/database.h"
#include "common/db/row.h"

namespace folium::lending {

namespace {

// pl, pl1, pl2 from column `first` of the type's first row.
std::optional<FineRates> ratesOf(const db::ResultTable& t, int first) {
    if (t.rowCount() == 0) return std::nullopt;
    FineRates rates;
    rates.damage = rateFromDb(t.value(0, first));
    rates.loss = rateFromDb(t.value(0, first + 1));
    rates.overdue = db::moneyValue(t.value(0, first + 2));  // a money column: cents per day
    return rates;
}

// zdjs, jrrq, xjcs from column `first` of the type's first row.
RulesStatus rulesOf(const db::ResultTable& t, int first, LendingRules* rules) {
    if (t.rowCount() == 0) return RulesStatus::NoRow;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        const QVariant v = t.value(0, first + i);
        bool ok = false;
        values[i] = v.toString().trimmed().toInt(&ok);
        // Each value must be non-null integer text within 0..32767 so it fits qint16; "40000" or
        // "abc" gives Invalid.
        if (v.isNull() || !ok || values[i] < 0 || values[i] > 32767) return RulesStatus::Invalid;
    }
    // maxLoans and loanDays must be at least 1, while maxRenewals may be 0.
    if (values[0] < 1 || values[1] < 1) return RulesStatus::Invalid;
    // rules is written only on Ok and only when non-null; otherwise it is left untouched.
    if (rules) *rules = {qint16(values[0]), qint16(values[1]), qint16(values[2])};
    return RulesStatus::Ok;
}

}  // namespace

std::optional<FineRates> readFineRates(db::Database& db, const QString& readerType) {
    return ratesOf(db.select(QStringLiteral("select pl,pl1,pl2 from para where dzlx=? order by id"), {readerType}), 0);
}

RulesStatus readRules(db::Database& db, const QString& readerType, LendingRules* rules) {
    return rulesOf(db.select(QStringLiteral("select zdjs,jrrq,xjcs from para where dzlx=? order by id"), {readerType}),
                   0, rules);
}

TypeParameters readTypeParameters(db::Database& db, const QString& readerType) {
    const db::ResultTable t =
        db.select(QStringLiteral("select pl,pl1,pl2,zdjs,jrrq,xjcs from para where dzlx=? order by id"), {readerType});
    TypeParameters p;
    p.rates = ratesOf(t, 0);
    // Rates and status are parsed independently from the same row, so rates can be present while
    // status is Invalid.
    p.status = rulesOf(t, 3, &p.rules);
    return p;
}

TypeParameters typeParametersAt(const db::ResultTable& t, int first) {
    TypeParameters p;
    // A null id at `first` means the type has no para row, so rates stay nullopt and status stays
    // NoRow.
    if (t.rowCount() == 0 || t.value(0, first).isNull()) return p;
    p.rates = ratesOf(t, first + 1);
    p.status = rulesOf(t, first + 4, &p.rules);
    return p;
}

QString fineRatesMessage(const QString& readerType) {
    return QStringLiteral("读者类型[") + readerType + QStringLiteral("]参数设置错误，请重新设置!");
}

}  // namespace folium::lending
