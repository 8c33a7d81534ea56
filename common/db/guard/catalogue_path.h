#pragma once
// The session's search path held to the system's catalogue alone for a scope.
//
// What the programs make for the terminals and the indexes to call (views,
// routines, the indexes' expressions) takes each name it does not name by schema
// from the session's path when it is made: made on a path that holds public, a
// view's "=" may be a routine the library's owner wrote there. Such statements
// run under this guard, naming the library's own tables and routines "public.x":
//
//   db::CatalogueAlone alone(db);
//   db.execute("create or replace view public.v as select ... from public.t");
//
// The path the session had comes back at the scope's end. A transaction that
// fails meanwhile takes the change back with it. Nothing on SQLite.

#include <QString>

namespace folium::db {

class Database;

class CatalogueAlone {
public:
    // Throws DbError.
    explicit CatalogueAlone(Database& db);
    ~CatalogueAlone();
    CatalogueAlone(const CatalogueAlone&) = delete;
    CatalogueAlone& operator=(const CatalogueAlone&) = delete;

private:
    Database& m_db;
    bool m_set = false;
    QString m_saved;
};

}  // namespace folium::db
