/*
 * Copies whole SQLite databases in two ways: VACUUM INTO a new file through the Database wrapper,
 * and SQLite's online backup between the raw handles of two open connections. Both report a
 * failure through failureOf, which sorts SQLite result codes into CopyFailure.
 */
#include "common/backup/sqlite_copy.h"

#include "common/db/database.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/connection/driver_handle.h"

#include <QThread>

#include <sqlite3.h>

namespace folium::backup {

namespace {

CopyFailure failureOf(int code) {
    // For example, SQLITE_BUSY_SNAPSHOT (517) masks to 5, SQLITE_BUSY, and so counts as Busy.
    switch (code & 0xff) {  // the primary code, without its extended bits
    case SQLITE_FULL: return CopyFailure::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return CopyFailure::Busy;
    default: return CopyFailure::Other;
    }
}

}  // namespace

bool copySqliteInto(db::Database& source, const QString& target, QString* error, CopyFailure* why) {
    try {
        // SQLite refuses VACUUM INTO a file that exists and is not empty.
        source.exec(QStringLiteral("vacuum into ?"), {target});
        return true;
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        // A code that is not a number converts to 0 and so counts as Other.
        if (why) *why = failureOf(e.code().toInt());
        return false;
    }
}

bool replaceSqliteContent(db::Database& target, db::Database& source, QString* error, CopyFailure* why) {
    sqlite3* to = db::sqliteConnection(target.sql());
    sqlite3* from = db::sqliteConnection(source.sql());
    if (!to || !from) {
        if (error) *error = QStringLiteral("not a SQLite connection");
        return false;
    }
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
    if (!copy) {
        if (error) *error = QString::fromUtf8(sqlite3_errmsg(to));
        if (why) *why = failureOf(sqlite3_extended_errcode(to));
        return false;
    }
    // The destination's busy handler waits for the lock on each step: about ten seconds in all.
    sqlite3_busy_timeout(to, 2000);
    int rc = SQLITE_OK;
    // A step of -1 copies every remaining page at once; only a busy or locked step is tried again,
    // 50 ms later, at most five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        rc = sqlite3_backup_step(copy, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED) break;
        QThread::msleep(50);
    }
    // Always called, even after a failed step, to release the backup object; it may report a
    // failure of its own.
    const int finished = sqlite3_backup_finish(copy);
    sqlite3_busy_timeout(to, 10000);  // as the connection was opened (database.cpp)
    if (rc == SQLITE_DONE && finished == SQLITE_OK) return true;
    // The step's failure comes first: a step that reached SQLITE_DONE and a finish that returned
    // SQLITE_FULL give DiskFull.
    const int failed = rc == SQLITE_DONE ? finished : rc;
    if (why) *why = failureOf(failed);
    if (error) {
        // A damaged library said in Chinese by the code, as a statement's on it.
        const QString damaged = db::damagedFileMessage(target.connectionString(), QString::number(failed));
        *error = failureOf(failed) == CopyFailure::Busy ? QStringLiteral("数据库正被其它程序使用。")
                 : !damaged.isEmpty()                   ? damaged
                                                        : QString::fromUtf8(sqlite3_errstr(failed));
    }
    return false;
}

}  // namespace folium::backup
