#pragma once
// The login a restore loads and prepares a library with: what comes out of a
// backup (its routines, operators, triggers, checks and views, which whoever owned
// the library wrote) runs with no more than the restored library's owner's rights,
// never with those of the server's administrator who restores it.
//
// The administrator's connection makes it for the one restore, a login of no rights
// of its own, with a random password (the server is sent its verifier), and it
// connects as the administrator's connection does. For an owner that may do no more
// than a library's owner (its staff login) it is a member of the owner's role alone
// and acts as the owner (set role). For an administrator restoring a library of its
// own it owns the working copy itself while the backup is loaded and prepared, and
// hands all of it to the owner before the copy becomes the library. The role
// statements (the database, the terminals' role, the logins' moves) stay the
// administrator's. A login a killed restore left is dropped by the next restore of
// that library.

#include "common/db/connection/connection_string.h"

#include <QString>
#include <memory>

namespace folium::db {
class Database;
}

namespace folium::backup {

// The name of the restore's login of `library` (one at a time: working_copies.h).
QString restoreLoginName(const QString& library);

class RestoreLogin {
public:
    // Makes the restore's login of `library` on `master` (the administrator's
    // connection), dropping one a killed restore left: a member of `owner` where the
    // owner may do no more than a staff login (ownerMayDoNoMore), else a login of
    // nothing. Throws db::DbError.
    RestoreLogin(db::Database& master, const QString& library, const QString& owner);
    // Drops the login (what it made belongs to the owner).
    ~RestoreLogin();
    RestoreLogin(const RestoreLogin&) = delete;
    RestoreLogin& operator=(const RestoreLogin&) = delete;

    // Leaves the login to the next restore of the library, which drops it: the line
    // to the server is lost, and dropping it would wait for the line's check again.
    void leaveToNextRestore() { m_left = true; }
    // Whether it acts as the owner (else it owns the working copy until handOver).
    bool actsAsOwner() const { return m_actsAsOwner; }
    // `cs` with this login and its password in place of the administrator's.
    db::ConnectionString connection(const db::ConnectionString& cs, const QString& database) const;
    // A connection to `database` as this login, acting as the owner where it does;
    // nullptr and *error (the connection's reason) when it cannot connect.
    std::unique_ptr<db::Database> open(const db::ConnectionString& cs, const QString& database, QString* error) const;
    // The working copy `copy` (opened by the administrator) made over to the owner:
    // what this login made and the database itself. Throws db::DbError.
    void handOver(db::Database& copy) const;

    const QString& name() const { return m_name; }
    const QString& password() const { return m_password; }

    // Whether the login of `master` may make the restore's login (a superuser, or
    // a login that may create roles).
    static bool mayBeMade(db::Database& master);
    // Whether `owner` may do no more than a staff login on the server
    // (db::serverRightsBeyondStaff).
    static bool ownerMayDoNoMore(db::Database& master, const QString& owner);

private:
    db::Database& m_master;
    QString m_name;
    QString m_owner;
    QString m_password;
    bool m_actsAsOwner = false;
    bool m_left = false;
};

}  // namespace folium::backup
