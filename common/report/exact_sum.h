#pragma once
// The sum of a column, exact to the last decimal place: each value is read as
// decimal text (a double by its shortest text, so 0.1 is 0.1), the digits are
// added as whole numbers, and the sum keeps the most decimal places that any
// value had. Null and empty values add nothing.
//
//   exactSum({"20.00", 30.5, 1})   -> "51.50"
//   exactSum({0.1, 0.2})           -> "0.3"
//   exactSum({})                   -> "0"
//
// A value that is no decimal number (or a sum beyond 36 digits) throws
// ReportError naming it.
//
// Money fields hold whole cents (see moneyValue in value_text.h) and add as Money:
//   exactMoneySum({2000, 3050, QVariant()}) -> 50.50

#include "common/money/money.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace folium::report {

QString exactSum(const QList<QVariant>& values);
Money exactMoneySum(const QList<QVariant>& values);

}  // namespace folium::report
