#include "lending_money.h"

#include "common/db/row.h"
#include "common/money/money.h"

#include <QMetaType>

namespace folium::lending {

namespace {

// Decimal text (a rate column) with `places` digits kept, half away from zero.
std::optional<qint64> parseScaled(QString text, int places) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    for (const QChar c : whole + fraction)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    if (whole.size() > 15) return std::nullopt;
    qint64 scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    qint64 value = whole.isEmpty() ? 0 : whole.toLongLong() * scale;
    // The kept places, then the first dropped digit decides the rounding.
    qint64 unit = scale;
    for (int i = 0; i < fraction.size(); ++i) {
        const int digit = fraction.at(i).digitValue();
        if (i < places) {
            unit /= 10;
            value += digit * unit;
        } else {
            if (digit >= 5) value += 1;
            break;
        }
    }
    return negative ? -value : value;
}

std::optional<qint64> scaledFromDb(const QVariant& value, int places) {
    if (value.isNull() || !value.isValid()) return std::nullopt;
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return parseScaled(QString::number(value.toDouble(), 'f', places + 2), places);
    return parseScaled(value.toString(), places);
}

QString plain(qint64 hundredths) {
    QString text = twoPlaces(hundredths);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

}  // namespace

qint64 moneyFromDb(const QVariant& value) {
    if (isNullMoney(value)) return 0;
    // The typed row getter reads whatever either driver hands over as cents.
    static const QStringList columns{QStringLiteral("amount")};
    const QVariantList values{value};
    return db::Row(columns, values).money(0).cents();
}

bool isNullMoney(const QVariant& value) { return value.isNull() || !value.isValid(); }

QVariant moneyToDb(qint64 cents) { return Money::fromCents(cents).toDbValue(); }

qint64 rateFromDb(const QVariant& value) { return scaledFromDb(value, 2).value_or(0); }

QString plainMoney(qint64 cents) { return plain(cents); }

QString plainRate(qint64 hundredths) { return plain(hundredths); }

QString twoPlaces(qint64 cents) { return Money::fromCents(cents).toString(); }

std::optional<qint64> parseMoney(const QString& text) {
    const std::optional<Money> amount = Money::parse(text);
    return amount ? std::optional<qint64>(amount->cents()) : std::nullopt;
}

qint64 overdueFine(int days, qint64 ratePerDayHundredths) { return qint64(days) * ratePerDayHundredths; }

qint64 multipleFine(qint64 priceCents, qint64 rateHundredths) {
    return divideHalfAwayFromZero(__int128(priceCents) * rateHundredths, 100);
}

}  // namespace folium::lending
