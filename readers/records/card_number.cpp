/*
 * Card-number helpers. NextCardNumber trims the text, parses all of it as an unsigned 64-bit
 * number, adds one and pads with zeros on the left. ReadCardLength falls back to
 * kDefaultCardLength when the stored length is missing, null or not a number.
 */
#include "card_number.h"

#include "common/db/rows/number_lengths.h"

namespace folium::readers {

QString NextCardNumber(const QString& card, int length) {
    const QString text = card.trimmed();
    if (text.isEmpty()) return {};
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok);
    if (!ok) return {};
    // rightJustified only pads and never cuts, so a result longer than `length` stays as it is.
    // For example, "999999" at 6 gives "1000000", and "12" at 6 gives "000013".
    return QString::number(number + 1).rightJustified(length, QLatin1Char('0'));
}

bool HasCardLength(const QString& card, int length) {
    return card.trimmed().size() == length;
}

QString CardLengthMessage(int length) {
    return QStringLiteral("读者证号为[%1]位数字！").arg(length);
}

qint16 ReadCardLength(db::Database& db) {
    const QVariant value = db::readNumberLength(db, db::NumberLength::ReaderCard).value_or(QVariant());
    bool ok = false;
    const int length = value.toInt(&ok);
    if (!value.isValid() || value.isNull() || !ok) return kDefaultCardLength;
    return qint16(length);
}

}  // namespace folium::readers
