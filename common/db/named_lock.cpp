#include "common/db/named_lock.h"

namespace folium::db {

void lockNamed(Database& db, const QString& name) { lockNamed(db, QStringList{name}); }

void lockNamed(Database& db, const QStringList& names) {
    if (db.transactionDepth() == 0)
        throw DbError(QStringLiteral("lockNamed: the lock \"%1\" needs an open transaction").arg(names.join(u',')));
    if (db.kind() != Kind::PostgreSQL || names.isEmpty()) return;
    // A statement kept by the connection: prepared once, then one round trip. The
    // locks are taken in the order of the select list, which is evaluated left to right.
    QStringList calls;
    QVariantList binds;
    for (const QString& name : names) {
        calls << QStringLiteral("pg_advisory_xact_lock(?, hashtext(?))");
        binds << kAdvisoryLockSpace << name;
    }
    db.scalar(QStringLiteral("select 1 from (select %1) l").arg(calls.join(u',')), binds);
}

}  // namespace folium::db
