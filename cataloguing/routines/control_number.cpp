#include "cataloguing/routines/control_number.h"

#include "common/db/rows/control_numbers.h"
#include "common/db/database.h"
#include "common/db/guard/named_lock.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace folium::cat {

namespace {

// Inside a transaction: every saver takes the control-number lock before reading
// the largest number, so a second saver waits until this one has committed.
void lockControlNumbers(db::Database& db) {
    if (db.transactionDepth() > 0) db::lockNamed(db, QString::fromLatin1(kControlNumberLock));
}

// Whether `text` reads as a 32-bit integer the way PostgreSQL's cast reads it:
// blanks around, an optional sign, digits.
bool readsAsInteger(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-'))) t.remove(0, 1);
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
}

// The largest control number as a whole number (none on an empty catalogue); a control
// number that is no number ("12x", "12.5", "") or too big for one is refused, named.
std::optional<qint32> largestControlNumber(db::Database& db) {
    const db::ControlNumbers n = db::readControlNumbers(db);
    std::optional<qint32> largest;
    auto take = [&](const QString& kzh) {
        if (!readsAsInteger(kzh)) throw db::DbError(QStringLiteral("书目控制号“%1”不是整数").arg(kzh));
        const auto value = qint32(kzh.trimmed().toLongLong());
        largest = largest ? std::max(*largest, value) : value;
    };
    for (const QString& kzh : n.others) take(kzh);
    if (!n.largestDigits.isEmpty()) take(n.largestDigits);
    return largest;
}

}  // namespace

Outcome<QString> GetControlNo(db::Database& db, CatalogueSession& s) {
    try {
        lockControlNumbers(db);
        std::optional<qint32> largest = largestControlNumber(db);
        // Read after the records: a record deleted meanwhile left its weeded copies
        // behind before it went.
        const std::optional<qint32> named = db::largestNamedControlNumber(db);
        if (named && (!largest || *named > *largest)) largest = named;
        s.curKzh = largest ? *largest + 1 : 1;
        return {QString::number(s.curKzh), std::nullopt};
    } catch (const db::DbError& e) {
        return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号错误：") + e.message())};
    }
}

}  // namespace folium::cat
