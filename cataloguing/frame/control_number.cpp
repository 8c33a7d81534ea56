#include "frame/control_number.h"

#include "db/database.h"
#include "db/named_lock.h"

namespace folium::cat {

namespace {

// Inside a transaction: every saver takes the control-number lock before reading
// the largest number, so a second saver waits until this one has committed.
void lockControlNumbers(db::Database& db) {
    if (db.transactionDepth() > 0) db::lockNamed(db, QString::fromLatin1(kControlNumberLock));
}

}  // namespace

Outcome<QString> GetControlNo(db::Database& db, CatalogueSession& s) {
    try {
        lockControlNumbers(db);
        const db::ResultTable t = db.select(QStringLiteral("select max(cast(kzh as int )) from sm"));
        if (t.rowCount() == 0)
            return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号失败[5]：系统参数表设置错误！"))};
        const QVariant max = t.value(0, 0);
        s.curKzh = max.isNull() ? 1 : qint32(max.toLongLong() + 1);
        return {QString::number(s.curKzh), std::nullopt};
    } catch (const db::DbError& e) {
        return {QStringLiteral("0"), warning(QStringLiteral("取书目控制号错误：") + e.message())};
    }
}

}  // namespace folium::cat
