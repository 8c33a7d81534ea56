#include "common/db/guard/named_lock.h"

namespace folium::db {

void createLockTables(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    // A name's row, by the hash of the name; two names of one hash wait for each
    // other, which costs only time.
    db.execute(QStringLiteral("create table if not exists folium_lock (k integer primary key)"));
    db.execute(QStringLiteral("create table if not exists folium_whole_catalogue ()"));
}

void lockNamed(Database& db, const QString& name) { lockNamed(db, QStringList{name}); }

void lockNamed(Database& db, const QStringList& names) {
    if (db.transactionDepth() == 0)
        throw DbError(QStringLiteral("lockNamed: the lock \"%1\" needs an open transaction").arg(names.join(u',')));
    if (db.kind() != Kind::PostgreSQL || names.isEmpty()) return;
    // One statement, one round trip: a name's first use adds its row, which is
    // then held as this transaction's own; a row there already is locked (a
    // conflict's update whose condition is false locks the row and writes nothing).
    // The rows are taken in the order given; two names of one hash, once.
    QStringList values;
    QVariantList binds;
    for (int i = 0; i < names.size(); ++i) {
        values << QStringLiteral("(hashtext(?), %1)").arg(i);
        binds << names[i];
    }
    db.execute(QStringLiteral("with v (k, o) as (values %1) insert into folium_lock (k) select v.k from v "
                              "where not exists (select 1 from v w where w.k = v.k and w.o < v.o) "
                              "on conflict (k) do update set k = excluded.k where false")
                   .arg(values.join(u',')),
               binds);
}

}  // namespace folium::db
