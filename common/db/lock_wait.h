#pragma once
// Waiting for locks other workstations hold.
//
// A statement that needs a lock another connection holds (SQLite: the database's
// write lock; PostgreSQL: a row, a table or a named lock, named_lock.h) waits at
// most the connection's lock wait (ConnectionString::lockWait, Database::setLockWait)
// and then fails with DbError whose message is lockWaitMessage(): the same time and
// the same words on both databases.

#include <QString>

class QSqlError;

namespace folium::db {

enum class Kind;

// "等待其他工作站释放数据锁已超过 10 秒，操作没有完成，请稍后再试。"
QString lockWaitMessage(int milliseconds);

// Whether the driver's error says that a lock wait ran out (PostgreSQL 55P03;
// SQLite busy or locked).
bool isLockWaitError(Kind kind, const QSqlError& error);

// The same by the error's code alone (DbError::code()), for a lock asked with nowait.
bool isLockWaitCode(Kind kind, const QString& nativeErrorCode);

}  // namespace folium::db
