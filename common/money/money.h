#pragma once
// An exact amount of money in whole cents. Prices, fines, arrears and sums are held,
// stored (a 64-bit integer column of cents on every database) and added as this type,
// never as binary floating point.
//
//   Money::fromCents(2250).toString()   -> "22.50"
//   plainMoney(Money::fromCents(1250))   -> "12.5" (no trailing zeros: "30", "0")
//   Money::parse(" 36.5 ")              -> 36.50 (nullopt for text that is no amount)
//   Money::parse("12.345")              -> 12.35 (more places: half away from zero)
//   db.execute("update reader set qkje=? where dzzh=?", {fine.toDbValue(), dzzh});
//   Money owed = row.money("qkje");      (db/row.h)
//
// A QVariant holding a Money (QVariant::fromValue(m)) is bound as its cents too.

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace folium {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    QString toString() const;    // "-12.05", "0.00": always two places, no grouping
    QVariant toDbValue() const;  // the cents, as a money column stores them

    // An amount as typed: optional blanks, optional sign, digits with at most one
    // point, or a point followed by digits. More than two places are rounded half
    // away from zero, once, from the digits as typed. nullopt for anything else or
    // for an amount beyond ±92,233,720,368,547,758.07.
    static std::optional<Money> parse(QStringView text);

    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money o) const { return Money(m_cents + o.m_cents); }
    constexpr Money operator-(Money o) const { return Money(m_cents - o.m_cents); }
    constexpr Money operator*(qint64 n) const { return Money(m_cents * n); }
    Money& operator+=(Money o) { m_cents += o.m_cents; return *this; }
    Money& operator-=(Money o) { m_cents -= o.m_cents; return *this; }

    constexpr bool operator==(const Money&) const = default;
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// n / d rounded half away from zero (d != 0). The one rounding rule for money.
qint64 divideHalfAwayFromZero(__int128 n, __int128 d);

// The plain text form of an amount: no trailing zeros after the point, no point
// for a whole amount ("12.5", "30", "0", "-1.5").
QString plainMoney(Money amount);

}  // namespace folium

Q_DECLARE_METATYPE(folium::Money)
