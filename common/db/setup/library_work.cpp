#include "common/db/setup/library_work.h"

#include "common/db/database.h"

#include <QElapsedTimer>
#include <QThread>

namespace folium::db {

namespace {

// The first key of the lock: this system's own ("Foli"), beside the library name's hash.
constexpr int kLockClass = 0x466F6C69;

// How long a run of another session is waited for.
constexpr int kPatienceMs = 5000;

int& patienceMs() {
    static int patience = kPatienceMs;
    return patience;
}

}  // namespace

void LibraryWork::setPatienceForTests(int milliseconds) { patienceMs() = milliseconds > 0 ? milliseconds : kPatienceMs; }

std::unique_ptr<LibraryWork> LibraryWork::take(Database& master, const QString& library, QString* runner) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (master.scalar(QStringLiteral("select pg_try_advisory_lock(cast(? as integer), hashtext(?))"), {kLockClass, library})
                .toBool())
            return std::unique_ptr<LibraryWork>(new LibraryWork(master, library));
        if (waited.elapsed() >= patienceMs()) {
            if (runner) *runner = heldBy(master, library);
            return nullptr;
        }
        QThread::msleep(100);
    }
}

LibraryWork::~LibraryWork() {
    try {
        if (!m_left && m_master.isConnected())
            m_master.scalar(QStringLiteral("select pg_advisory_unlock(cast(? as integer), hashtext(?))"), {kLockClass, m_library});
    } catch (const DbError&) {
        // The session is gone, and the lock with it.
    }
}

QString LibraryWork::heldBy(Database& master, const QString& library) {
    // The lock's keys as the server lists them: two 32-bit numbers shown as oids.
    const ResultTable found = master.select(
        QStringLiteral("select cast(a.usename as text), l.pid from pg_locks l left join pg_stat_activity a on a.pid = l.pid "
                       "where l.locktype = 'advisory' and l.granted and l.objsubid = 2 "
                       "and l.database = (select oid from pg_database where datname = current_database()) "
                       "and l.classid = cast(cast(? as bigint) as oid) "
                       "and l.objid = cast(cast(hashtext(?) as bigint) & 4294967295 as oid) "
                       "and l.pid <> pg_backend_pid() order by l.pid limit 1"),
        {kLockClass, library});
    if (found.rowCount() == 0) return {};
    return serverSessionWords(found.value(0, 0).toString(), found.value(0, 1).toString());
}

QString serverSessionWords(const QString& login, const QString& process) {
    return QStringLiteral("登录账号[%1]在服务器上的会话，进程号%2").arg(login, process);
}

}  // namespace folium::db
