#pragma once
// The login a restore loads and prepares a library with: what comes out of a
// backup (its routines, operators, triggers, checks and views, which whoever owned
// the library wrote) runs with no more than the restored library's owner's rights,
// never with those of the login that restores it.
//
// The restoring login's connection makes it for the one restore, a login of no
// rights of its own, with a random password (the server is sent its verifier), a
// member of the owner's role alone, acting as the owner (set role); it connects as
// the restoring login's connection does. What the backup's code makes after taking
// its own role back (reset role) is its own, and goes to the owner with the working
// copy when it is taken away. The owner is judged where it is taken, in the
// transaction that makes this login its member: one not fit to be the library's
// owner (db::rightsBeyondStaff for this library), given a right since the restore judged it
// first, is refused, and nothing of this login is made. The role statements (the
// database, the terminals' role, the logins' moves) stay the restoring login's.
//
// Nothing of it outlives the restore, whatever the backup's code or another login
// did meanwhile (set its password, made objects as itself, was granted rights): its
// sessions are ended, what it owns in the library (the working copy) goes to the
// owner, what it owns elsewhere or was granted anywhere is taken away, database by
// database (the server's shared dependencies name them), and then it is dropped.
// A login a killed restore (or a failed taking away) left is taken away the same
// way by the next restore or creation of that library, first of all (leftovers.h).
//
// It is known as a restore's by a mark its maker writes in the very transaction
// that makes it (its comment on the server, naming its identity), which only a
// login that may create roles can write; and its name, "<library>-restorer", holds
// a character no library's name (db::libraryDatabaseNameRefusal), and so no other
// login the programs make, may hold. A role merely bearing the name is never touched.

#include "common/db/connection/connection_string.h"
#include "common/db/db_error.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace folium::db {
class Database;
}

namespace folium::backup {

// The name of the restore's login of `library` (one at a time: working_copies.h).
QString restoreLoginName(const QString& library);

// The identity of the restore's login of `library` on the server of `master`, where
// one made by a restore is there (marked as above); invalid otherwise. Throws db::DbError.
QVariant restoreLoginOid(db::Database& master, const QString& library);

// Takes away the restore's login of `library` that a killed restore left (marked
// as above), as RestoreLogin::takeAway does: what it owns in a database of `owner`
// goes to `owner` where that may do no more than a library's owner. Its name when
// there was one, else empty. Throws db::DbError.
QString takeAwayLeftRestoreLogin(db::Database& master, const QString& library, const QString& owner);

class RestoreLogin {
public:
    // The owner refused where it is taken: it may do more than a staff login. Its
    // message says so in Chinese, with the statements that take the rights back.
    class OwnerMayDoMore : public db::DbError {
    public:
        using db::DbError::DbError;
    };

    // Makes the restore's login of `library` on `master` (the restoring login's
    // connection), a member of `owner` acting as it, taking away one a killed
    // restore left. Throws OwnerMayDoMore where `owner` may do more than a staff
    // login (nothing made then), db::DbError otherwise (in Chinese where a role of
    // its name that no restore made is there).
    RestoreLogin(db::Database& master, const QString& library, const QString& owner);
    // Takes the login away (takeAway), unless that was done or it was left to the
    // next restore; a failure leaves it to the next restore.
    ~RestoreLogin();
    RestoreLogin(const RestoreLogin&) = delete;
    RestoreLogin& operator=(const RestoreLogin&) = delete;

    // Leaves the login to the next restore of the library, which drops it: the line
    // to the server is lost, and dropping it would wait for the line's check again.
    void leaveToNextRestore() { m_left = true; }
    // `cs` with this login and its password in place of the restoring login's.
    db::ConnectionString connection(const db::ConnectionString& cs, const QString& database) const;
    // A connection to `database` as this login, acting as the owner; nullptr and
    // *error (the connection's reason) when it cannot connect.
    std::unique_ptr<db::Database> open(const db::ConnectionString& cs, const QString& database, QString* error) const;

    // Ends its sessions, takes away what it owns or was granted in every database
    // (what it owns in a database of the owner goes to the owner) and drops it.
    // Throws db::DbError, in Chinese where it was not the server that refused.
    void takeAway();

    const QString& name() const { return m_name; }
    const QString& password() const { return m_password; }

    // Whether `owner` is fit to be the owner of `library`: it holds nothing beyond a
    // staff login of that library (db::rightsBeyondStaff).
    static bool ownerMayDoNoMore(db::Database& master, const QString& owner, const QString& library);

private:
    db::Database& m_master;
    QString m_name;
    QString m_owner;
    QString m_password;
    QVariant m_oid;
    bool m_left = false;
    bool m_takenAway = false;
};

}  // namespace folium::backup
