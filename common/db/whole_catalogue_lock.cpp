#include "common/db/whole_catalogue_lock.h"

#include "common/db/named_lock.h"

namespace folium::db {

namespace {

// The second half of the advisory lock's key (the first is ours, named_lock.h): the
// whole catalogue.
constexpr int kWholeCatalogue = 0x57686f6c;

}  // namespace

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
        if (!m_holder->scalar(QStringLiteral("select pg_try_advisory_lock(?, ?)"), {kAdvisoryLockSpace, kWholeCatalogue})
                 .toBool())
            throw WholeCatalogueBusy(operation);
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
    // The holder's connection closes with it, and the advisory lock ends with the session.
}

}  // namespace folium::db
