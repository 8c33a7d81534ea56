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
// library is used, or by a superuser on a library a login that may do more than a
// staff login owns (one of an older version, or made by hand), which is handed
// over so. Throws DbError (in Chinese where the login may not).
void createStaffLogin(Database& library, const QString& name, const QString& password);
// The same to the login `name` already on the server (one a hand-over refused
// before, or made by hand), which may do no more than a staff login (checked
// before): it is given `password` anew (its verifier sent) and may log in.
void handToStaffLogin(Database& library, const QString& name, const QString& password);

// What of the database's own objects (the database itself, its tables, views,
// sequences and routines, outside the server's extensions) does not belong to
// `login`: one entry an object ("table sm", "database folium"); empty when all
// does, and on SQLite. Throws DbError.
QStringList notOwnedBy(Database& library, const QString& login);

// What the connection's login (the session's own) may do on the server beyond a
// staff login (connection/server_rights.h): "SUPERUSER", "CREATEROLE", "CREATEDB",
// "REPLICATION", "BYPASSRLS", and the server's predefined roles that read or write
// all data or reach its files or programs, its own or through a role it is a
// member of; empty when nothing, and on SQLite. No settings file holds a login that
// may do more, and no library belongs to one. Throws DbError.
QStringList serverRightsBeyondStaff(Database& db);
// The same of the login `login` (empty too when the server has no such role).
QStringList serverRightsBeyondStaff(Database& db, const QString& login);

// The statements a server's administrator runs to take back from the login
// `login` every right beyond a staff login it holds, one a line, each once: a
// right the login holds through a role it is a member of goes with that membership
// (revoke "group" from "login"), one of its own with the attribute (alter role
// "login" nocreatedb), the grant on the routine (revoke execute on function
// pg_catalog.pg_read_binary_file(pg_catalog.text) from "login"; in another
// database, said so) or on the setting (revoke set, alter system on parameter …
// from "login"). Every name quoted. Empty when it may do no more, when the login
// is the server's first superuser (which no statement may make less), and on
// SQLite. Throws DbError.
QStringList rightsTakeBack(Database& db, const QString& login);
// The same as a sentence that ends a refusal naming the login's rights, in
// Chinese: "请数据库服务器的管理员执行：…；…。"; empty where rightsTakeBack is.
QString rightsTakeBackAdvice(Database& db, const QString& login);
// Where the library's staff login `staff` is on the server and may do more than a
// staff login (given a right since it was made), that said in Chinese with the
// statements that take the rights back: "馆员账号[x]在数据库服务器上还有…（CREATEDB）：
// 请数据库服务器的管理员执行：alter role "x" nocreatedb。"; empty otherwise and on
// SQLite. Throws DbError.
QString staffLoginRightsRefusal(Database& db, const QString& staff);

// Why the programs do not open the library `library` of the server `db` is a
// session of: its owner may do more than a staff login (server_rights.h), in
// Chinese with the cure: 配置数据库's hand-over to the staff login, or, where the
// staff login owns it or would be handed it and may do more itself, the
// statements that take its rights back. Empty when the owner may do no more, when
// no such library is there, and on SQLite. Throws DbError.
QString libraryOwnerRefusal(Database& db, const QString& library);

}  // namespace folium::db
