#pragma once
// Which logins of a PostgreSQL server are fit to be a library's staff login or
// its owner: the one rule the programs judge a login by (a session keeping the
// catalogue alone, the programs' refusal to start, a restore's owner, the daily
// backup, the settings tool, 配置数据库's hand-over).
//
// A fit login holds LOGIN and nothing else outside its library. Anything else it
// holds is a right beyond a staff login, found in the server's own records of what
// a role is, owns and is granted, never in a list of names:
// - an attribute beyond LOGIN and INHERIT (SUPERUSER, CREATEROLE, CREATEDB,
//   REPLICATION, BYPASSRLS);
// - being, or being a member of, one of the server's own roles (those the server
//   made at its creation, below the first oid of a user's object: its predefined
//   roles, which read all data, the server's files or run its programs);
// - membership of a role (directly or not, inherited or not: the login may set
//   role to it) that is not fit itself for the same library: what that role holds
//   is told as the login's, taken back with the membership;
// - ownership of, or a privilege on, a database other than the library's, a
//   tablespace, a setting or any other of the server's shared objects, and
//   anything it owns or is granted in another database: the server's shared
//   dependencies record each, in every database, without connecting there;
// - in the library's database, a privilege on an object another role owns
//   (routine, table or column, schema, large object, foreign server or wrapper,
//   type, language, default privileges another role's objects get) beyond what
//   PUBLIC holds of it by the server's own defaults (the first privileges the
//   server or the extension recorded for it, pg_init_privs, else acldefault), and
//   a user mapping;
// - the library's database itself giving PUBLIC a right the server keeps from
//   PUBLIC (a privilege of PUBLIC on an object its owner does not own beyond the
//   server's defaults): every login of that library is refused with it.
// The library's databases are its own and its working copies' (a restore's, a
// creation's: the library's name followed by "_restoring", "_replaced" or
// "_creating" and a number, names no library may take; a long name cut to fit,
// with the mark of the whole name, db::libraryRoleName); its owner's objects, but
// those the server made at its creation, are within a staff login's reach (a
// terminal's login reads them), and so is what the database owner's role
// (pg_database_owner, whose member is the database's owner alone) owns: the
// schema public the server makes in each database.
// A superuser may do all: nothing but SUPERUSER is told of it. The rights inside
// the library are read only by a session in the library's database; a session
// elsewhere tells a privilege there by where it is, without the object's
// privileges, and can name no statement that takes it back. The server's own
// objects that it made after it recorded their first privileges (its
// information_schema) keep what PUBLIC holds of them as their default.
//
// The statement reads the system's catalogue only, every routine and operator
// named by its schema, so that a session may run it before its search path is
// set and whatever a library's owner made in its schemas is found by none of it.
// It walks the memberships and the shared dependencies from the login alone,
// through the catalogue's indexes (a member's roles, a role by its oid, a role's
// dependencies).

#include <QString>

namespace folium::db {

// A statement giving each right beyond a staff login that each login of the
// array expression `logins` (of names; "array[session_user]", or "?" bound to a
// text array) holds, judged for the library of the database named by the text
// expression `library` (the session's own by default; "?" bound to a name), one a
// row: (0 the login judged, 1 the role that holds it, 2 the login's own membership
// through which it holds it or null when the login holds it itself, 3 kind, 4 what,
// 5 the object's identity as the catalogue names it or null, 6 privileges, 7 other
// role, 8 word, 9 the database it is in when not the session's, or null, 10 the
// server's first superuser). Kinds and their columns:
// - "attribute": 4 "SUPERUSER", "CREATEROLE", "CREATEDB", "REPLICATION" or "BYPASSRLS";
// - "role": 4 the server's own role's name;
// - "owner", "grant", "mapping": ownership, a privilege, a user mapping; 4 the
//   object's kind as the catalogue names it ("function", "table", "database",
//   "default acl", "parameter ACL", …) and 5 its identity where the session can
//   name it; 6 the privileges beyond ("EXECUTE", "SELECT (rolpassword)") where
//   read; for default privileges 7 the role whose objects get them and 8 the
//   clause that revokes them ("in schema s revoke all on tables"); for a user
//   mapping 8 its server's name, quoted;
// - "public": 4, 5 and 6 as for "grant": what PUBLIC holds beyond the server's
//   defaults in the library's database (1 null).
// No rows when every login is fit, or is no role of the server.
QString rightsHeldByQuery(const QString& logins,
                          const QString& library = QStringLiteral("pg_catalog.current_database()"));

// The same for the login named by the text expression `login` ("session_user",
// or "?" bound to a name).
QString rightsHeldQuery(const QString& login, const QString& library = QStringLiteral("pg_catalog.current_database()"));

}  // namespace folium::db
