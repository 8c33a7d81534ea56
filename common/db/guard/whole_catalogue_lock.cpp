#include "common/db/guard/whole_catalogue_lock.h"

#include "common/db/lock_wait.h"

namespace folium::db {

WholeCatalogueBusy::WholeCatalogueBusy(const QString& operation)
    : DbError(QStringLiteral("另一工作站正在进行编目维护、系统初始化、批量修改、清除、剔除或恢复等全库操作，"
                             "现在不能进行[%1]，请稍后再试！")
                  .arg(operation)) {}

WholeCatalogueLost::WholeCatalogueLost(const QString& operation)
    : DbError(QStringLiteral("[%1]持有的全库操作锁随它的数据库连接一起断开了（服务器重新启动，或者管理员结束了这个连接），"
                             "其他工作站可能已经开始全库操作。[%1]已经停止，正在进行的一步没有保存。"
                             "请确认没有其他工作站正在进行全库操作后，再重新进行[%1]。")
                  .arg(operation)) {}

WholeCatalogueLock::WholeCatalogueLock(Database& db, const QString& operation)
    : WholeCatalogueLock(db.connectionString(), operation) {}

WholeCatalogueLock::WholeCatalogueLock(const ConnectionString& cs, const QString& operation)
    : m_operation(operation) {
    if (cs.isPostgres()) {
        QString error;
        m_holder = Database::open(cs, &error);
        if (!m_holder) throw DbError(error);
        // The lock is this session's: a session opened anew would hold nothing.
        m_holder->setReopensWhenLost(false);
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

void WholeCatalogueLock::check() const {
    if (!m_holder) return;
    if (!m_lost) {
        // One round trip on the lock's own session, inside the transaction that holds
        // the lock: it fails at once when the server has said it ended the session,
        // and finds one gone without a word (its server's machine restarted) too.
        // The holder then knows its session lost, and lets it go without the server.
        try {
            m_holder->scalar(QStringLiteral("select 1"));
        } catch (const DbError&) {
            m_lost = true;  // whatever failed, the lock can no longer be shown held
        }
    }
    if (m_lost) throw WholeCatalogueLost(m_operation);
}

void WholeCatalogueLock::commit(Transaction& tx) const {
    try {
        check();
    } catch (const WholeCatalogueLost&) {
        try {
            tx.rollback();
        } catch (const DbError&) {
            // The operation's own session ended with the lock's: the server undid the step.
        }
        throw;
    }
    tx.commit();
}

WholeCatalogueLock::~WholeCatalogueLock() {
    if (m_file) m_file->unlock();
    // The holder's connection closes with it, and the table lock ends with its transaction.
}

}  // namespace folium::db
