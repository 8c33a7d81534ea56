#include "common/db/library_identity.h"

#include "common/db/database.h"

namespace folium::db {

QString libraryIdentity(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return {};
    // Asked of sessions of the server's administrator too: every routine and
    // operator named by its schema.
    try {
        const ResultTable found = db.select(QStringLiteral(
            "select cast(s.system_identifier as text), cast(d.oid as text) "
            "from pg_catalog.pg_control_system() s, pg_catalog.pg_database d "
            "where d.datname operator(pg_catalog.=) pg_catalog.current_database()"));
        return found.value(0, 0).toString() + QLatin1Char('/') + found.value(0, 1).toString();
    } catch (const DbError& e) {
        // A server whose administrator keeps its control data from logins: the
        // database's oid alone.
        if (e.connectionLoss() != ConnectionLoss::None) throw;
    }
    return QStringLiteral("-/") + db.scalar(QStringLiteral("select cast(oid as text) from pg_catalog.pg_database "
                                                          "where datname operator(pg_catalog.=) "
                                                          "pg_catalog.current_database()"))
                                      .toString();
}

}  // namespace folium::db
