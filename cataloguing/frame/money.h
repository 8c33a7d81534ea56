#pragma once
// An exact amount of money in cents: prices never pass through binary
// floating point.
//
//   Money::fromCents(2250).toString()  -> "22.50"
//   Money::parse(" 36.5 ")             -> 36.50 (nullopt for text that is no amount)
//   Money::parseUnits(text)            -> the amount in ten-thousandths (4 places kept)
//   roundedDivide(a, b)                -> a / b rounded half away from zero to cents

#include <QString>
#include <QVariant>
#include <optional>

namespace folium::cat {

class Money {
public:
    Money() = default;
    static Money fromCents(qint64 cents) { return Money(cents); }

    qint64 cents() const { return m_cents; }
    QString toString() const;   // "-12.05", "0.00"
    QVariant toDbValue() const; // the amount as decimal text, for a money column

    // An amount as typed: optional blanks, optional sign, digits with at most one
    // point, or a point followed by digits. More than two places are rounded half
    // away from zero. nullopt for anything else.
    static std::optional<Money> parse(const QString& text);

    bool operator==(const Money&) const = default;
    auto operator<=>(const Money&) const = default;

private:
    explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// The typed amount in ten-thousandths (up to four places, as the currency type
// keeps them; further places rounded half away from zero); nullopt when not an amount.
std::optional<qint64> parseUnits(const QString& text);

// units / 10^4 rounded half away from zero to cents.
Money unitsToMoney(qint64 units);

// a / b (both in ten-thousandths) rounded half away from zero to cents; b must not be 0.
Money roundedDivide(qint64 a, qint64 b);

}  // namespace folium::cat
