#pragma once
// Every amount the lending core reads, computes, shows or writes passes through
// this file: prices, fines, arrears and payments as whole cents (qint64, stored
// as the money columns' cents through folium::Money), rates as hundredths, and
// one rounding rule (half away from zero).
//
//   qint64 owed = moneyFromDb(row value);          // null: 0
//   db.execute("... qkje=? ...", {moneyToDb(owed)});
//   plainMoney(1250) -> "12.5", plainMoney(3000) -> "30", plainMoney(0) -> "0"
//   twoPlaces(1250)  -> "12.50"                     (lists and reports)
//   overdueFine(3, 50) -> 150                       (3 days at 0.50 a day)
//   multipleFine(2000, 150) -> 3000                 (price 20 at rate 1.5)
//   parseMoney(" 11.5") -> 1150; nullopt for text that is no amount

#include <QString>
#include <QVariant>

#include <optional>

namespace folium::lending {

// A money column's value in cents (null: 0; a value that is no amount throws db::DbError).
qint64 moneyFromDb(const QVariant& value);
bool isNullMoney(const QVariant& value);
// The value bound for a money column.
QVariant moneyToDb(qint64 cents);

// A rate column (multiple of the price, or money per day) in hundredths; null: 0.
qint64 rateFromDb(const QVariant& value);

// Plain text form: no trailing zeros after the point, no point for whole amounts.
QString plainMoney(qint64 cents);
QString plainRate(qint64 hundredths);
// Two decimals.
QString twoPlaces(qint64 cents);

// An amount as typed (blanks around allowed, digits with at most one point,
// optional leading minus); more than two places are rounded half away from zero.
std::optional<qint64> parseMoney(const QString& text);

// days × rate per day.
qint64 overdueFine(int days, qint64 ratePerDayHundredths);
// price × rate, rounded half away from zero to cents.
qint64 multipleFine(qint64 priceCents, qint64 rateHundredths);

}  // namespace folium::lending
