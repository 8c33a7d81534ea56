/*
 * Finds the server's databases or roles whose names begin with a marker and drops them, databases
 * before roles.
 */
#include "common/db/testing/marked_names.h"

#include "common/db/database.h"
#include "common/db/dialect.h"

namespace folium::db::testing {

QStringList markedNames(Database& admin, Marked what, const QString& marker) {
    // The marker is bound as a parameter; the cast lets starts_with take the name columns.
    const QString statement =
        what == Marked::Databases
            ? QStringLiteral("select datname from pg_database where starts_with(cast(datname as text), ?) order by 1")
            : QStringLiteral("select rolname from pg_roles where starts_with(cast(rolname as text), ?) order by 1");
    const ResultTable t = admin.select(statement, {marker});
    QStringList out;
    for (const QVariantList& row : t.rows) out << row.value(0).toString();
    return out;
}

void dropMarked(Database& admin, const QString& marker) {
    // with (force) ends each database's sessions, which would otherwise block the drop.
    for (const QString& name : markedNames(admin, Marked::Databases, marker))
        admin.execute(QStringLiteral("drop database if exists %1 with (force)").arg(quotedAnyName(name)));
    for (const QString& name : markedNames(admin, Marked::Roles, marker)) {
        // Roles owning objects or holding grants can't be dropped, hence drop owned by first.
        admin.execute(QStringLiteral("drop owned by %1").arg(quotedAnyName(name)));
        admin.execute(QStringLiteral("drop role if exists %1").arg(quotedAnyName(name)));
    }
}

}  // namespace folium::db::testing
