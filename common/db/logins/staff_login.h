#pragma once
// The library's staff login on PostgreSQL: the one login the workstations' settings
// hold, in place of the server's administrator. It may log in and nothing more on
// the server (NOSUPERUSER, NOCREATEDB, NOCREATEROLE, NOREPLICATION, NOBYPASSRLS);
// in its library it owns the database and every table, view, sequence and routine
// the set-up makes, so that all the programs do at run time — their saves, the
// upgrade steps, the triggers, the terminals' role's grants — is an owner's work.
// What needs more stays with the server's administrator: making a library or a
// terminal's login (CREATEROLE), a restore (CREATEDB); each of those says so in
// Chinese when the staff login tries it.
//
// The server utility makes it when it creates a library, with a password the
// administrator types; the server is sent the password's verifier, never the
// password, and the database keeps neither.
// SQLite has no logins.

#include "common/db/logins/staff_rights.h"

#include <QString>
#include <QStringList>

namespace folium::db {

class Database;

// "<database>_staff"; a name too long for the server's 63 bytes is cut and given a
// mark of the whole name, as terminalsRoleName does.
QString staffLoginName(const QString& database);

// The least length of the staff login's password.
inline constexpr int kStaffPasswordLength = 8;

// Why the connection's login may not make the staff login `name` for the library
// `database`, in Chinese, with the login to use; empty when it may: it has to be a
// superuser or may create roles, and no role of that name may be on the server (a
// login made for a library dropped since is dropped by hand first, or given the
// library back by a restore, which the refusal names; one a killed creation left
// with its working database, `leftToTakeAway`, the creation takes away itself:
// library_creation.h). Throws DbError.
QString staffLoginRefusal(Database& server, const QString& name, const QString& database, bool leftToTakeAway = false);

// Makes the login `name` with `password` (its verifier sent) and gives it the
// library the connection `library` is in: the database and every table, view,
// sequence and routine of the database's own schemas that the database's owner
// owns (indexes and triggers go with their tables, the grants made on them with
// their owner). Run on a connection to the library made by that login, before the
// library is used, or by a superuser on a library a login that is not fit to be its
// staff login (staff_rights.h) owns (one of an older version, or made by hand), which is handed
// over so. Throws DbError (in Chinese where the login may not).
void createStaffLogin(Database& library, const QString& name, const QString& password);
// The same to the login `name` already on the server (one a hand-over refused
// before, or made by hand), which may do no more than a staff login (checked
// before, staff_rights.h): it is given `password` anew (its verifier sent) and may log in.
void handToStaffLogin(Database& library, const QString& name, const QString& password);

// What of the database's own objects (the database itself, its tables, views,
// sequences and routines, outside the server's extensions) does not belong to
// `login`: one entry an object ("table sm", "database folium"); empty when all
// does, and on SQLite. Throws DbError.
QStringList notOwnedBy(Database& library, const QString& login);

}  // namespace folium::db
