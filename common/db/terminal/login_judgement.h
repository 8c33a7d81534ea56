#pragma once
// The judging of the login a public search terminal connects with (PostgreSQL):
// whether the server keeps it from writing, what it has beyond a terminal's login
// (search_role.h: a member of its library's terminals' role and of nothing else),
// and what it reads beyond what the search shows. The catalogue of the server is
// asked, never a right tried. The search program judges its own login with these
// (search/catalogue/search_connection.h) before it shows anything.

#include <QString>
#include <QStringList>

#include <optional>

namespace folium::db {

class Database;

// What a login has beyond a terminal's, the first found: a write is named before
// anything else.
enum class LoginBeyond { Nothing, Writes, NotTheTerminalsRole, OtherRoles, Attributes, PassesOn, Owns, OwnGrants };

struct LoginJudgement {
    LoginBeyond beyond = LoginBeyond::Nothing;
    QString detail;  // the roles, attributes or grants concerned
};

// Whether any role the session's login belongs to (the login too), with or
// without set role, may write: create roles, end other sessions, own, create in or
// change anything of the database (a schema, table, column, sequence, routine,
// type or large object), or call a routine that runs as its owner and may change
// the database (volatile), the borrowers' own as it is made excepted.
bool loginMayWrite(Database& db);

// What the session's login (its role set back to the login first, whatever default
// role it gave itself) has beyond a terminal's login of the terminals' role
// `terminals`: LoginBeyond::Nothing on a server that is read-only (a hot standby)
// and on SQLite. Sets the session's role back to its login.
LoginJudgement judgeLogin(Database& db, const QString& terminals);

// What the session's login may read beyond what the search shows, through any role
// it belongs to or public's: readsBeyondSearch's entries, and "函数 other.readers()"
// for a routine that runs as its owner and may only read (stable or immutable), in
// any schema, but the borrowers' own. Sets the session's role back to its login.
// Empty on SQLite.
QStringList loginReadsBeyond(Database& db);

// The session's login and the connections the server lets it hold at once
// (rolconnlimit; -1: no limit).
struct LoginConnections {
    QString login;
    int limit = -1;
};
// The session's login when it may hold more connections at once than a terminal's
// login (kSearchLoginConnections, search_role.h) or has no limit at all: a password
// of it misused could take the staff's connections. nullopt when it is held to a
// terminal's, on a server that is read-only (a hot standby, which takes any login)
// and on SQLite.
std::optional<LoginConnections> connectionsBeyondTerminal(Database& db);

}  // namespace folium::db
