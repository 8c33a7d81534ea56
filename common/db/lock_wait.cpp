/*
 * Builds the message for a lock wait that ran out, and tells from a driver's native error code
 * whether a failure was one. isLockWaitError reads that code from a QSqlError and hands it to
 * isLockWaitCode.
 */
#include "common/db/lock_wait.h"

#include "common/db/dialect.h"

#include <QSqlError>

namespace folium::db {

QString lockWaitMessage(int milliseconds) {
    // Whole seconds print with no decimals, others with one: 10000 gives "10" and 2500 gives
    // "2.5".
    const QString seconds = milliseconds % 1000 == 0 ? QString::number(milliseconds / 1000)
                                                     : QString::number(milliseconds / 1000.0, 'f', 1);
    return QStringLiteral("等待其他工作站释放数据锁已超过 %1 秒，操作没有完成，请稍后再试。").arg(seconds);
}

bool isLockWaitError(Kind kind, const QSqlError& error) { return isLockWaitCode(kind, error.nativeErrorCode()); }

bool isLockWaitCode(Kind kind, const QString& code) {
    if (kind == Kind::PostgreSQL) return code == QLatin1String("55P03");
    // SQLITE_BUSY (5) and SQLITE_LOCKED (6), with or without their extended bits.
    bool ok = false;
    const int n = code.toInt(&ok);
    return ok && ((n & 0xff) == 5 || (n & 0xff) == 6);
}

}  // namespace folium::db
