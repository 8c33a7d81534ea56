#pragma once
// The numbers the periodicals forms read from their boxes.
//
//   wholeNumber(" 12 ")  -> 12       wholeNumber("2.5") -> 2 (a half to the even neighbour)
//   wholeNumber("abc")   -> "类型不匹配"    wholeNumber("40000") -> "溢出"
//   subscriptionAmount("12", "10.5", "2", "20") -> 272.00, shown as plainMoney: "272"
//
// Quantities, issue counts and ids are 16-bit signed whole numbers.

#include "common/money/money.h"
#include "common/text/typed_integer.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace folium::periodicals {

// A box's text that is no number, or one beyond 16 bits: its what() is the
// sentence the forms show ("类型不匹配", "溢出").
class NumberError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// The text as a 16-bit whole number, read as every form reads typed whole
// numbers (common/text/typed_integer.h). Throws NumberError.
qint16 wholeNumber(const QString& text);

// The text as an amount (common/money); throws NumberError "类型不匹配" for text
// that is no amount.
Money moneyNumber(const QString& text);

// A subscription's amount: issues × unit price × copies + delivery fee (the fee
// once per subscription), computed exactly in cents (issues and copies may hold
// a fraction; the product rounds half away from zero to the cent). Nothing when
// a box holds no number.
std::optional<Money> subscriptionAmount(const QString& issues, const QString& unitPrice,
                                        const QString& copies, const QString& deliveryFee);

}  // namespace folium::periodicals
