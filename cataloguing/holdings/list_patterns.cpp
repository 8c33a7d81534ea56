/*
 * Turns what the user typed into LIKE patterns and call-number text, lists the class choices read
 * from para.flh1, and supplies the call-number order the holdings lists sort by.
 */
#include "cataloguing/holdings/list_patterns.h"

#include "common/db/database.h"
#include "common/db/dialect.h"

#include <tuple>

namespace folium::holdings {

QString classText(const QString& box) {
    QString text = box.trimmed();
    // Only one trailing 类 is dropped, then the spaces before it, so "TP3 类" and "TP3类" both give
    // TP3.
    if (text.endsWith(u'类')) text = text.chopped(1).trimmed();
    return text.toUpper();
}

QString classPattern(const QString& box, bool allClasses) {
    if (allClasses) return QStringLiteral("%");
    return db::likeLiteral(classText(box)) + u'%';
}

QString locationPattern(const QString& location, bool allLocations) {
    if (allLocations) return QStringLiteral("%");
    return db::likeLiteral(location, true);
}

QStringList classEntries(db::Database& db) {
    QStringList entries;
    const db::ResultTable t = db.select(QStringLiteral("select flh1 from para where flh1 is not null order by flh1"));
    for (const QVariantList& row : t.rows) {
        const QString value = row.value(0).toString().trimmed();
        // Only the first character is kept, so values that share it give repeated entries.
        if (!value.isEmpty()) entries << value.left(1) + QStringLiteral(" 类");
    }
    return entries;
}

QVariant callNumberText(const QVariant& flh, const QVariant& zch) {
    if (flh.isNull() || zch.isNull()) return QVariant(QMetaType::fromType<QString>());
    return flh.toString() + u'/' + zch.toString();
}

namespace {

// The sequence number as a sort key: numbers first by value, then other text.
std::tuple<int, int, QString, QString> sequenceKey(const QVariant& zch) {
    // Rank 0 is for all-digit text and 1 for anything else, then the digit count without leading
    // zeros: "2" gives (0,1,"2") and comes before "10" at (0,2,"10"). The original text breaks
    // ties such as "02" and "2". Empty or Null text is not all digits, so it sorts after the
    // numbers.
    const QString text = zch.toString().trimmed();
    bool digits = !text.isEmpty();
    for (QChar c : text) digits = digits && c >= u'0' && c <= u'9';
    if (!digits) return {1, 0, text, text};
    QString number = text;
    while (number.size() > 1 && number.startsWith(u'0')) number.remove(0, 1);
    return {0, int(number.size()), number, text};
}

}  // namespace

bool callNumberBefore(const CallNumber& a, const CallNumber& b) {
    // Class numbers compare as case-sensitive text, so TP3 sorts before TP311 and a Null class
    // number, read as empty text, before every other.
    const int byClass = QString::compare(a.flh.toString(), b.flh.toString(), Qt::CaseSensitive);
    if (byClass != 0) return byClass < 0;
    return sequenceKey(a.zch) < sequenceKey(b.zch);
}

}  // namespace folium::holdings
