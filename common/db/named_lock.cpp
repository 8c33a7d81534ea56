#include "common/db/named_lock.h"

namespace folium::db {

namespace {

// The first half of the advisory lock key: ours, apart from other users of the server.
constexpr int kLockSpace = 0x466f6c6d;

}  // namespace

void lockNamed(Database& db, const QString& name) {
    if (db.transactionDepth() == 0)
        throw DbError(QStringLiteral("lockNamed: the lock \"%1\" needs an open transaction").arg(name));
    if (db.kind() == Kind::PostgreSQL)
        // A statement kept by the connection: prepared once, then one round trip a lock.
        db.scalar(QStringLiteral("select 1 from (select pg_advisory_xact_lock(?, hashtext(?))) l"), {kLockSpace, name});
}

}  // namespace folium::db
