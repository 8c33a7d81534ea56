#pragma once
// What a restore on PostgreSQL (backup.h) needs the login that restores to be
// allowed, found before the restore changes anything, so that a restore either
// leaves a whole library or leaves everything as it was:
//   - the restore's own login, which loads the backup acting as the library's
//     owner and nothing more (restore_login.h): to create logins (CREATEROLE, or a
//     superuser). A login that may create databases but no logins is refused
//     before anything else, what killed runs left taken away included: the
//     backup's code would run in a session of the restoring login itself;
//   - its database: to create databases (CREATEDB, or a superuser), and, where the
//     restored library is to belong to another role (RestoreRights::owner), to act
//     as that role (a member who inherits its rights; from PostgreSQL 16 one who may
//     SET ROLE to it too), whose are the restored tables and the grants on them;
//   - the library's terminals' role (search_role.h: restoredTerminalsRole): to
//     create roles (CREATEROLE, or a superuser) only where the role is not on the
//     server yet — the replaced library's own role, or a free one of its name
//     there already, is granted the library's tables by their owner alone — and,
//     where the replaced library shared another library's role, to move its
//     terminals' logins to its own (restoredRoleRefusal).
// A login without one of these is told which right it lacks and with which login to
// restore, in Chinese. No restore leaves a library to a login that may do more than
// a staff login: over a library such a login owns (one of an older version, made by
// hand, or a superuser's) the restored library is its staff login's, or the restore
// is refused, naming the library, its owner and its staff login, with what to do
// first: where the staff login is on the server, only what keeps it from being
// given the library (the statements that take its rights back, or let it log
// in), after which the restore gives it the library with its password as it was;
// where it is not, the hand-over (the server utility's 配置数据库), which makes it.

#include "common/db/connection/connection_string.h"
#include "common/db/terminal/search_role.h"

#include <QString>

namespace folium::db { class Database; }

namespace folium::backup {

// Why the login of `master` (the session's), which may create databases, may
// restore no library at all: it may create no login for the restore's loading
// (loaderRefusal). Empty otherwise: a login that may create no database is told
// so by restoreRightsRefusal (createDatabaseRefusal, ownerCreationRefusal).
// Throws DbError.
QString restoringLoginRefusal(db::Database& master, const QString& library);

struct RestoreRights {
    QString login;  // the login that restores
    QString owner;  // whose the restored library is: the replaced database's owner where it
                    // is fit to be the library's owner (db::rightsBeyondStaff), else the
                    // library's staff login where it may log in and is fit too; without
                    // either the restore is refused
    db::RestoredTerminalsRole terminals;  // the terminals' role the restored library is to have
};

// For a restore of the library `library` (the server's name of it) with the
// connection settings `cs`, on `master` (a connection to another database of the
// server): fills *rights, and returns why the login may not restore it, in
// Chinese; empty when it may. The library it replaces is asked on a connection of
// its own, closed again before this returns. Throws DbError (in Chinese, with the
// connection's reason, where that library cannot be opened).
QString restoreRightsRefusal(const db::ConnectionString& cs, db::Database& master, const QString& library,
                             RestoreRights* rights);

// Why the login `login` may not make the library `library`'s database for its owner
// `owner` (it may not act as `owner`), in Chinese, with the login to restore with.
QString ownerCreationRefusal(const QString& login, const QString& library, const QString& owner);

// Why the login `login`, which may create no database (the library's staff login,
// say), may not restore the library `library`: in Chinese, with the login a restore
// needs and where to type it (the server utility's login and password boxes), true
// in that utility and in the programs that send the operator there alike.
QString createDatabaseRefusal(const QString& login, const QString& library);

// Why the login `login`, which may create databases but no logins, may not restore
// the library `library`: in Chinese, with the logins that may (a superuser, or a
// login that may create logins and databases) and where to type one.
QString loaderRefusal(const QString& login, const QString& library);

}  // namespace folium::backup
