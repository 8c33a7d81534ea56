#pragma once
// What of a restore's working copy on PostgreSQL belongs to a role other than the
// restored library's owner, asked before the copy takes the library's place: the
// backup's code runs as the owner (restore_login.h), and what it gave to another
// role (a role the owner is a member of, say) would run as that role in the library
// and be read as that role's. Such a copy is refused, the library kept as it was.
//
// Every object whose owner the server's catalogue records is asked: the database
// itself, its schemas, tables, views, sequences, types, routines, operators and
// their classes and families, collations, conversions, text search
// configurations and dictionaries, languages, foreign-data wrappers, servers and
// user mappings, extensions, event triggers, publications, extended statistics,
// large objects and default privileges. Not counted: what the server made at its
// creation (below its first oid of a user's object) and still owned by its first
// superuser, what the database owner's role (pg_database_owner) owns, which is the
// owner's, an extension's own member objects (the server's dependencies of kind
// 'e'), and what is part of another object (kind 'i': an array or row type, a
// toast table), whose owner is that object's; an index is counted as its table.

#include <QString>

namespace folium::db { class Database; }

namespace folium::backup {

// What of the database `copy` is a session of belongs to a role other than `owner`,
// as above: in Chinese, naming the library `library`, each object and whose it is,
// and that the library did not change; empty when nothing does. Throws db::DbError.
QString othersObjectsRefusal(db::Database& copy, const QString& owner, const QString& library);

}  // namespace folium::backup
