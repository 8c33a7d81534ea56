#include "common/db/guard/catalogue_path.h"

#include "common/db/connection/session_start.h"
#include "common/db/database.h"

namespace folium::db {

CatalogueAlone::CatalogueAlone(Database& db) : m_db(db) {
    if (db.kind() != Kind::PostgreSQL) return;
    m_saved = db.scalar(QStringLiteral("select pg_catalog.current_setting('search_path')")).toString();
    // Not local: outside a transaction it lasts past the statement; inside one a
    // rollback takes it back.
    db.scalar(QStringLiteral("select pg_catalog.set_config('search_path', ?, false)"),
              {QString::fromLatin1(kCatalogueSearchPath)});
    m_set = true;
}

CatalogueAlone::~CatalogueAlone() {
    if (!m_set || m_db.transactionSpoiled()) return;
    try {
        m_db.scalar(QStringLiteral("select pg_catalog.set_config('search_path', ?, false)"), {m_saved});
    } catch (const DbError&) {
        // A spoiled transaction: its rollback takes the path back.
    }
}

}  // namespace folium::db
