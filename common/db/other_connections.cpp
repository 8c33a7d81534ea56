#include "common/db/other_connections.h"

#include "common/db/database.h"

#include <QThread>

namespace folium::db {

namespace {

// Client sessions only, every login's: where the server hides another login's
// details (its backend_type among them) a session with a login is a client's, the
// server's own workers have none.
const char kOtherSessions[] =
    "pid <> pg_backend_pid() and (backend_type = 'client backend' or backend_type is null and usesysid is not null)";

int countPrograms(Database& server, const QString& databaseCondition, const QVariantList& binds) {
    QVariantList all{programTagPattern()};
    all << binds;
    return server
        .scalar(QStringLiteral("select count(distinct case when application_name like ? then application_name "
                               "else cast(pid as text) end) from pg_stat_activity where %1 and %2")
                    .arg(databaseCondition, QString::fromLatin1(kOtherSessions)),
                all)
        .toInt();
}

}  // namespace

int otherConnections(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return 0;
    return countPrograms(db, QStringLiteral("datname = current_database()"), {});
}

int otherConnections(Database& server, const QString& database) {
    if (server.kind() != Kind::PostgreSQL) return 0;
    return countPrograms(server, QStringLiteral("datname = ?"), {database});
}

namespace {

template <typename Count>
int onceClosed(Count count) {
    int n = count();
    for (int tries = 0; n > 0 && tries < 50; ++tries) {
        QThread::msleep(100);
        n = count();
    }
    return n;
}

}  // namespace

int otherConnectionsOnceClosed(Database& db) {
    return onceClosed([&db] { return otherConnections(db); });
}

int otherConnectionsOnceClosed(Database& server, const QString& database) {
    return onceClosed([&] { return otherConnections(server, database); });
}

QString otherConnectionsRefusal(int count) { return QStringLiteral("还有%1个其它程序连接着数据库。").arg(count); }

}  // namespace folium::db
