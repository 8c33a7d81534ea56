#pragma once
// How a value of the data source prints: as the result delivers it, without a
// data format of the report's own.
//
//   displayText(QVariant())                    ""
//   displayText(QDate(2026, 3, 1))             "2026-03-01"
//   displayText(QDateTime(date, 00:00:00))     "2026-03-01" (a date without a time of day)
//   displayText(QDateTime(date, 14:05:09))     "2026-03-01 14:05:09"
//   displayText(20.5) / displayText(20.0)      "20.5" / "20" (the shortest text of a double)
//   displayText("20.50")                       "20.50" (text as it is)
//   displayText(QVariant::fromValue(Money))    "20.50"
//
// A money field (a control marked setMoney) holds whole cents:
//   moneyValue(2050) / moneyValue("2050")      20.50; moneyValue(QVariant()) nullopt
//   moneyText(2050)                            "20.50"; moneyText(QVariant()) ""
// A value that is no number of cents throws ReportError naming it.
//
// What a count of values counts (FunctionType::Count over a field):
//   holdsValue(QVariant()) / holdsValue("") / holdsValue("  ")   false
//   holdsValue(0) / holdsValue("0.00") / holdsValue(QDate(...))   true

#include "common/money/money.h"

#include <QVariant>

#include <optional>

namespace folium::report {

QString displayText(const QVariant& value);

std::optional<Money> moneyValue(const QVariant& value);
QString moneyText(const QVariant& value);

bool holdsValue(const QVariant& value);

}  // namespace folium::report
