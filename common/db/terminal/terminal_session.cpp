#include "common/db/terminal/terminal_session.h"

#include "common/db/database.h"

namespace folium::db {

void setWhatTheSearchReliesOn(Database& db) {
    // The server's questions to a silent terminal are the exception: the login's
    // own stay where they are shorter than the terminal's (below).
    db.scalar(QStringLiteral("select count(pg_catalog.set_config(name, boot_val, false)) from pg_catalog.pg_settings "
                             "where source in ('user', 'database user') and context = 'user' "
                             "and name not in ('tcp_keepalives_idle', 'tcp_keepalives_interval', "
                             "'tcp_keepalives_count', 'tcp_user_timeout')"));
    // Dead sessions hold the login's few connections until the server finds them
    // dead: it asks soon. A value of 0 is the system's own (two hours and more);
    // the server shows the value in force, and 0 on a local socket, where nothing
    // is asked. A server without tcp_user_timeout has no row of it.
    db.scalar(QStringLiteral("select count(pg_catalog.set_config(s.name, cast(t.value as text), false)) from pg_catalog.pg_settings s "
                             "join (values ('tcp_keepalives_idle', cast(? as integer)), "
                             "('tcp_keepalives_interval', cast(? as integer)), ('tcp_keepalives_count', cast(? as integer)), "
                             "('tcp_user_timeout', cast(? as integer))) as t (name, value) on t.name = s.name "
                             "where cast(s.setting as integer) not between 1 and t.value"),
              {kKeepaliveIdleSeconds, kKeepaliveIntervalSeconds, kKeepaliveCount, kUnacknowledgedMs});
    db.execute(QStringLiteral("set statement_timeout to 0"));
    db.execute(QStringLiteral("set idle_in_transaction_session_timeout to 0"));
    db.execute(QStringLiteral("set default_transaction_isolation to 'read committed'"));
}

}  // namespace folium::db
