#include "common/db/open_existing.h"

#include "common/db/connection/file_access.h"
#include "common/db/connection/refused_access.h"
#include "common/db/logins/staff_login.h"

#include <QFileInfo>

namespace folium::db {

namespace {

// libraryOwnerRefusal of the library `cs` names, read in the server's own
// database as the login of `cs`; empty where that does not open or says nothing.
QString ownerRefusalSeenFromServer(const ConnectionString& cs) {
    ConnectionString server = cs;
    server.database = QStringLiteral("postgres");
    std::unique_ptr<Database> db = Database::open(server, static_cast<QString*>(nullptr));
    if (!db) return {};
    try {
        return libraryOwnerRefusal(*db, cs.database);
    } catch (const DbError&) {
        return {};
    }
}

}  // namespace

std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error) {
    if (cs.isSqlite() && !QFileInfo(cs.database).isFile()) {
        // A folder this user may not enter hides the file: say so, not that it is gone.
        const QString access = sqliteAccessProblem(cs.database);
        if (error) *error = access.isEmpty() ? QStringLiteral("数据库文件不存在：%1").arg(cs.database) : access;
        return nullptr;
    }
    SessionFailure failure;
    std::unique_ptr<Database> db = Database::open(cs, &failure);
    if (!db && error) *error = failure.failed() ? failure.text() : QString();
    if (!db && cs.isPostgres() && failure.cause() == SessionFailure::Cause::Connection && isRefusedAccess(failure.code()) &&
        cs.user == staffLoginName(cs.database)) {
        // A library that takes no connection of its own staff login may be one a
        // login that may do more owns (an older version's, a restore's over such a
        // library), which gave the staff login no right to connect: that cause is
        // told, with its cure, as the programs tell it to whoever gets in.
        const QString owner = ownerRefusalSeenFromServer(cs);
        if (!owner.isEmpty() && error) *error = owner;
    }
    return db;
}

}  // namespace folium::db
