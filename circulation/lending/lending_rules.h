#pragma once
// The lending rules of a reader type and the number lengths, from table para.
//
//   numberLength(db, db::NumberLength::BookBarcode)   7 when the row is missing
//   readFineRates(db, "学生")       damage, loss and overdue rates; nullopt when the type has no row
//   readRules(db, "学生", &rules)   loan limit, loan days, renewals; NoRow / Invalid / Ok

#include "common/db/rows/number_lengths.h"
#include "common/db/result_table.h"
#include "common/money/money.h"

#include <QString>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::lending {

// Damage and loss as multiples of the unit price (hundredths), overdue as money per day.
struct FineRates {
    qint64 damage = 0;
    qint64 loss = 0;
    Money overdue;
};

struct LendingRules {
    qint16 maxLoans = 0;     // zdjs
    qint16 loanDays = 0;     // jrrq
    qint16 maxRenewals = 0;  // xjcs
};

enum class RulesStatus { Ok, NoRow, Invalid };

// The number lengths (common/db/rows/number_lengths.h), as the desks have always named them.
using db::kDefaultNumberLength;
using db::numberLength;

std::optional<FineRates> readFineRates(db::Database& db, const QString& readerType);

// The rule row is valid when zdjs, jrrq and xjcs are all set, zdjs >= 1 and jrrq >= 1.
RulesStatus readRules(db::Database& db, const QString& readerType, LendingRules* rules);

// Both of the above from one read of the type's row (the desk's reader check).
struct TypeParameters {
    std::optional<FineRates> rates;
    RulesStatus status = RulesStatus::NoRow;
    LendingRules rules;  // when status is Ok
};
TypeParameters readTypeParameters(db::Database& db, const QString& readerType);
// The same from the first row of `t`: the type's para id at column `first` (Null when
// the type has no row), then pl, pl1, pl2, zdjs, jrrq, xjcs.
TypeParameters typeParametersAt(const db::ResultTable& t, int first);

// The messages that go with them.
QString fineRatesMessage(const QString& readerType);  // "读者类型[t]参数设置错误，请重新设置!"

}  // namespace folium::lending
