#include "cataloguing/routines/marc_date.h"

#include "common/platform/clock.h"

#include <QDate>
#include <QRegularExpression>

namespace folium::cat {

namespace {

// Year, month and day with one separator kind ("-", "/" or "."), a real date.
bool isDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt()).isValid();
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

QString FormatMarcDate(QString& text) {
    const QString t = text.trimmed();
    if (isDate(t)) {
        QString r = t;
        if (!isDigit(r.at(6))) r.insert(5, QLatin1Char('0'));   // the month gets two digits
        if (r.size() < 10) r.insert(8, QLatin1Char('0'));       // the day gets two digits
        text = r;
        return r;
    }
    const QDateTime now = platform::clock().now();
    text = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return now.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".0");
}

}  // namespace folium::cat
