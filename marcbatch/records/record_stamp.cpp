#include "record_stamp.h"

namespace folium::marcbatch {

QString NewRecordId(const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    QString id;
    for (int part : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}) id += QString::number(part);
    return id;
}

namespace {

// Character `pos` (from 1) read as a digit.
std::optional<int> digitAt(const QString& text, int pos) {
    if (pos > text.size()) return std::nullopt;
    const QChar c = text[pos - 1];
    if (c < u'0' || c > u'9') return std::nullopt;
    return c.unicode() - u'0';
}

}  // namespace

std::optional<QString> FormatStamp(const QString& input) {
    QString text = input;
    const QChar seventh = text.size() >= 7 ? text[6] : QChar();
    if (!(seventh >= u'0' && seventh <= u'9')) text.insert(qMin<qsizetype>(5, text.size()), u'0');
    const auto ninth = digitAt(text, 9);
    if (!ninth) return std::nullopt;
    if (*ninth > 3) text.insert(8, u'0');
    if (text.size() > 10) {
        const auto eleventh = digitAt(text, 11);
        if (!eleventh) return std::nullopt;
        if (*eleventh > 2) text.insert(10, u'0');
    }
    text.remove(u'-');
    text.remove(u'/');
    text.remove(u':');
    if (text.size() == 14) text += QStringLiteral(".0");
    return text;
}

QString DateText(const QDate& date) {
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString TimeText(const QTime& time) {
    return QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute(), 2, 10, QChar(u'0')).arg(time.second(), 2, 10, QChar(u'0'));
}

}  // namespace folium::marcbatch
