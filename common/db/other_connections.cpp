#include "common/db/other_connections.h"

#include "common/db/database.h"

#include <QThread>

namespace folium::db {

int otherConnections(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return 0;
    return db
        .scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                               "and pid <> pg_backend_pid() and backend_type = 'client backend'"))
        .toInt();
}

int otherConnections(Database& server, const QString& database) {
    if (server.kind() != Kind::PostgreSQL) return 0;
    return server
        .scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = ? "
                               "and pid <> pg_backend_pid() and backend_type = 'client backend'"),
                {database})
        .toInt();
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
