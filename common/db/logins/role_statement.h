#pragma once
// Statements that make or change a login on the PostgreSQL server. Role statements
// take no bound values: names are quoted by quotedAnyName (dialect.h), and a
// password reaches the server only as the verifier the client library makes of it.
//
//   executeRoleStatement(db, QStringLiteral("create role ") + quotedAnyName(name) +
//                                QStringLiteral(" login password ") +
//                                verifierLiteral(scramVerifier(db, name, password)));

#include <QString>

namespace folium::db {

class Database;

// The condition on a schema (pg_namespace as n) that keeps the database's own
// objects, not the server's: what the staff login's check, a terminal's grants and the
// judging of its login look at. The escape is named: without one a backslash is a character of the
// pattern (db/dialect.h).
inline constexpr char kOwnSchemas[] =
    "n.nspname not in ('pg_catalog', 'information_schema') and n.nspname not like 'pg!_%' escape '!'";

// The name of a role of the library's own: the database's name and `suffix`
// ("_terminals", "_staff"), the name cut where the whole would pass the server's
// 63 bytes, a mark of the whole database name kept so that two long names that
// begin alike stay two roles.
QString libraryRoleName(const QString& database, const QString& suffix);
// That mark: "_" and 8 hexadecimal digits of the whole database name's SHA-256.
QString libraryMark(const QString& database);

// The SCRAM-SHA-256 verifier of `password` for `login`, made on this side by the
// client library the connection speaks through, with no round trip. Throws DbError
// (also on the embedded database, which has no logins).
QString scramVerifier(Database& db, const QString& login, const QString& password);

// A verifier as the literal of a role statement. The client library's SCRAM form
// holds letters, digits and "+/=$:-" alone, so it is written between quotes as it
// stands; anything else is refused unwritten (DbError).
QString verifierLiteral(const QString& verifier);

// A new login's password: 24 characters from the system's secure generator
// (about 143 bits).
QString newPassword();

// Whether the server has a role (or login) named `name`.
bool roleExists(Database& db, const QString& name);

// Makes the role `role` (no login) unless the server has it; one that another
// session made a moment ago counts as there. The statement is made here, the name
// quoted: no block of code holds a name that could end it. Throws DbError as the
// server refused (42501: the login may not create roles).
void createRoleUnlessThere(Database& db, const QString& role);

// Runs a role statement. A failure does not hand the statement on, which may hold
// a verifier: the DbError keeps the server's reason and code only.
void executeRoleStatement(Database& db, const QString& statement);

}  // namespace folium::db
