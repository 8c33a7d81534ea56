#include "common/db/connection/driver_handle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace folium::db {

namespace {

// The driver's handle when its type is `type` (or `alias`), else nullptr.
template <typename T>
T* handleOf(const QSqlDatabase& db, const char* type, const char* alias = nullptr) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid()) return nullptr;
    const char* name = handle.typeName();
    if (qstrcmp(name, type) != 0 && (!alias || qstrcmp(name, alias) != 0)) return nullptr;
    return *static_cast<T* const*>(handle.constData());
}

}  // namespace

// The PostgreSQL driver names the type by its struct (PGconn is a typedef of pg_conn).
PGconn* libpqConnection(const QSqlDatabase& db) { return handleOf<PGconn>(db, "pg_conn*", "PGconn*"); }

sqlite3* sqliteConnection(const QSqlDatabase& db) { return handleOf<sqlite3>(db, "sqlite3*"); }

}  // namespace folium::db
