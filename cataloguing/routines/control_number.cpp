#include "cataloguing/routines/control_number.h"

#include "common/db/database.h"
#include "common/db/named_lock.h"

#include <limits>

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

// A control number that is no number ("12x", "abc") or too big is refused on both
// databases by the cast below; here it is named in the message first.
void checkControlNumbers(db::Database& db) {
    if (db.kind() != db::Kind::SQLite) return;
    const db::ResultTable t = db.select(QStringLiteral(
        "select distinct kzh from sm where kzh = '' or kzh glob '*[^0-9]*' or length(kzh) >= 10"));
    for (const QVariantList& row : t.rows) {
        const QString kzh = row[0].toString();
        if (!readsAsInteger(kzh)) throw db::DbError(QStringLiteral("书目控制号“%1”不是整数").arg(kzh));
    }
}

}  // namespace

Outcome<QString> GetControlNo(db::Database& db, CatalogueSession& s) {
    try {
        lockControlNumbers(db);
        checkControlNumbers(db);
        const db::ResultTable t = db.select(QStringLiteral("select max(cast(kzh as int )) from sm"));
        if (t.rowCount() == 0)
            return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号失败[5]：系统参数表设置错误！"))};
        const db::Row max = t.row(0);
        s.curKzh = max.isNull(0) ? 1 : max.int32(0) + 1;
        return {QString::number(s.curKzh), std::nullopt};
    } catch (const db::DbError& e) {
        return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号错误：") + e.message())};
    }
}

}  // namespace folium::cat
