#include "search_role.h"

#include "common/db/database.h"
#include "common/db/savepoint.h"

namespace folium::db {

void grantSearchRole(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    // Under a savepoint: a login without the right to create roles or grant
    // leaves the database as it was, and the transaction goes on.
    tryInSavepoint(db, [&] {
        // Two databases made at once on one server may both find no role.
        db.execute(QStringLiteral(
            "do $$ begin "
            "if not exists (select 1 from pg_roles where rolname = 'folium_search') then "
            "create role folium_search nologin; end if; "
            "exception when duplicate_object or unique_violation then null; end $$"));
        db.execute(QStringLiteral("grant usage on schema public to folium_search"));
        db.execute(QStringLiteral("grant select on all tables in schema public to folium_search"));
        db.execute(QStringLiteral("alter default privileges in schema public grant select on tables to folium_search"));
    });
}

}  // namespace folium::db
