#include "common/db/guard/whole_catalogue_lock.h"

#include "common/db/lock_wait.h"

namespace folium::db {

WholeCatalogueBusy::WholeCatalogueBusy(const QString& operation)
    : DbError(QStringLiteral("另一工作站正在进行编目维护、系统初始化、批量修改、清除、剔除或恢复等全库操作，"
                             "现在不能进行[%1]，请稍后再试！")
                  .arg(operation)) {}

WholeCatalogueLock::WholeCatalogueLock(Database& db, const QString& operation)
    : WholeCatalogueLock(db.connectionString(), operation) {}

WholeCatalogueLock::WholeCatalogueLock(const ConnectionString& cs, const QString& operation) {
    if (cs.isPostgres()) {
        QString error;
        m_holder = Database::open(cs, &error);
        if (!m_holder) throw DbError(error);
        // The holder waits idle in its transaction as long as the operation runs.
        m_holder->execute(QStringLiteral("select pg_catalog.set_config('idle_in_transaction_session_timeout', '0', false)"));
        m_holder->begin();
        try {
            m_holder->execute(QStringLiteral("lock table folium_whole_catalogue in exclusive mode nowait"));
        } catch (const DbError& e) {
            if (isLockWaitCode(Kind::PostgreSQL, e.code())) throw WholeCatalogueBusy(operation);
            throw;
        }
        return;
    }
    m_file = std::make_unique<QLockFile>(cs.database + QStringLiteral(".whole-catalogue.lock"));
    m_file->setStaleLockTime(0);  // held as long as the operation runs, however long; a dead holder is stale
    if (!m_file->tryLock(0)) {
        if (m_file->error() == QLockFile::LockFailedError) throw WholeCatalogueBusy(operation);
        throw DbError(QStringLiteral("不能建立锁文件：") + m_file->fileName());
    }
}

WholeCatalogueLock::~WholeCatalogueLock() {
    if (m_file) m_file->unlock();
    // The holder's connection closes with it, and the table lock ends with its transaction.
}

}  // namespace folium::db
