#pragma once
// The judgement of a login as a library's staff login or owner on PostgreSQL
// (connection/server_rights.h: it holds LOGIN and nothing else outside its
// library), the rights it finds with the statements that take them back, and the
// facts the programs' refusals tell of them, worded once each in Chinese: the
// login's rights, the staff login's with what takes them back, the library
// owner's. Each caller adds what it does about them. SQLite has no logins: every
// function finds nothing there.

#include <QList>
#include <QString>
#include <QStringList>

namespace folium::db {

class Database;

// One right a login holds beyond a library's staff login: as told, in the words
// of the server's statements ("CREATEDB", "pg_monitor", "EXECUTE ON FUNCTION
// public.dblink_connect_u(pg_catalog.text)", "OWNER OF DATABASE libb", "PUBLIC
// EXECUTE ON FUNCTION …"), and the statement a server's administrator runs to take
// it back, every role's name quoted ("alter role "x" nocreatedb", "revoke "libb_staff"
// from "x"", "revoke EXECUTE ON FUNCTION … from "x""; in another database, said
// so), empty where none can (the server's first superuser, a login that is one of
// the server's own roles, a right inside the library judged from elsewhere).
struct HeldRight {
    QString right;
    QString takeBack;
    bool operator==(const HeldRight&) const = default;
};

// The rights of the login `login` beyond a staff login of the library whose
// database is named `library`, each once, in order: of a superuser SUPERUSER
// alone; empty when it is fit, when the server has no such role, and on SQLite.
// Judged in full by a session in the library's database; a session elsewhere
// tells a right inside it without its object's privileges (server_rights.h).
// Throws DbError.
QList<HeldRight> rightsBeyondStaff(Database& db, const QString& login, const QString& library);
// The rights alone, as told.
QStringList serverRightsBeyondStaff(Database& db, const QString& login, const QString& library);
// The same of the connection's login (the session's own) for the library the
// session is in.
QStringList serverRightsBeyondStaff(Database& db);

// The statements that take `rights` back, each once, in order.
QStringList takeBackStatements(const QList<HeldRight>& rights);

// "请数据库服务器的管理员执行：…；…。" with the statements that take `rights` back;
// empty where none does.
QString takeBackAdvice(const QList<HeldRight>& rights);

// The facts, without a closing stop; each caller adds what follows of them.
// "登录账号[x]在数据库服务器上还有馆员账号不应有的权限（a、b）"
QString loginRightsFact(const QString& login, const QList<HeldRight>& rights);
// "馆员账号[x]在数据库服务器上还有馆员账号不应有的权限（a、b）：请数据库服务器的管理员执行：…。"
// (ends with the take-back's stop, or the rights' "）" where none can take them back)
QString staffRightsFact(const QString& staff, const QList<HeldRight>& rights);
// "图书馆数据库[L]的所有者是登录账号[o]，它在数据库服务器上还有馆员账号不应有的权限（a、b）"
QString ownerRightsFact(const QString& library, const QString& owner, const QList<HeldRight>& rights);

// The owner of the library's database `library` and its rights beyond a staff
// login of that library, read once for every program's refusal: an empty owner
// when no such database is on the server, and on SQLite. Throws DbError.
struct LibraryOwnerRights {
    QString owner;
    QList<HeldRight> rights;
};
LibraryOwnerRights libraryOwnerRights(Database& db, const QString& library);

// Where the library's staff login `staff` of the library `library` is on the
// server and is not fit (given a right since it was made), staffRightsFact;
// empty otherwise and on SQLite. Throws DbError.
QString staffLoginRightsRefusal(Database& db, const QString& staff, const QString& library);

// Why the programs do not open the library `library` of the server `db` is a
// session of: its owner is not fit (ownerRightsFact), in Chinese with the cure:
// 配置数据库's hand-over to the staff login, or, where the staff login owns it or
// would be handed it and is not fit itself, the statements that take its rights
// back. Empty when the owner is fit, when no such library is there, and on
// SQLite. Throws DbError.
QString libraryOwnerRefusal(Database& db, const QString& library);

}  // namespace folium::db
