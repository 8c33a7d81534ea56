/*
 * Turns the rows of rightsHeldQuery (server_rights.h) into rights a login holds beyond a staff
 * login, each paired with a statement that takes it back, and words the refusals built on them.
 * rightsBeyondStaff runs the query and maps each row through heldRight. heldRight picks a wording
 * by the row's kind and object type, and uses keyword for the object word a statement needs; a
 * superuser row ends the list with itself alone. toldOf and takeBackStatements reduce a list to
 * distinct texts, and the fact and refusal functions join those into Chinese messages.
 */
#include "common/db/logins/staff_rights.h"

#include "common/db/connection/server_rights.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/logins/staff_login.h"

#include <QHash>

#include <algorithm>

namespace folium::db {

namespace {

// The keyword a statement names an object of the catalogue's kind `type` by.
QString keyword(const QString& type) {
    // Catalogue type names mapped to the word a GRANT, REVOKE or ALTER statement uses; several
    // share one: views, materialized views and foreign tables are all TABLE, aggregates FUNCTION.
    static const QHash<QString, QString> words = {
        {QStringLiteral("function"), QStringLiteral("FUNCTION")},
        {QStringLiteral("aggregate"), QStringLiteral("FUNCTION")},
        {QStringLiteral("procedure"), QStringLiteral("PROCEDURE")},
        {QStringLiteral("table"), QStringLiteral("TABLE")},
        {QStringLiteral("view"), QStringLiteral("TABLE")},
        {QStringLiteral("materialized view"), QStringLiteral("TABLE")},
        {QStringLiteral("foreign table"), QStringLiteral("TABLE")},
        {QStringLiteral("sequence"), QStringLiteral("SEQUENCE")},
        {QStringLiteral("schema"), QStringLiteral("SCHEMA")},
        {QStringLiteral("type"), QStringLiteral("TYPE")},
        {QStringLiteral("domain"), QStringLiteral("DOMAIN")},
        {QStringLiteral("language"), QStringLiteral("LANGUAGE")},
        {QStringLiteral("large object"), QStringLiteral("LARGE OBJECT")},
        {QStringLiteral("foreign server"), QStringLiteral("FOREIGN SERVER")},
        {QStringLiteral("foreign-data wrapper"), QStringLiteral("FOREIGN DATA WRAPPER")},
        {QStringLiteral("database"), QStringLiteral("DATABASE")},
        {QStringLiteral("tablespace"), QStringLiteral("TABLESPACE")},
        {QStringLiteral("parameter ACL"), QStringLiteral("PARAMETER")},
        {QStringLiteral("user mapping"), QStringLiteral("USER MAPPING")},
    };
    // A type not listed is upper-cased as it stands: "event trigger" gives "EVENT TRIGGER".
    return words.value(type, type.toUpper());
}

// One row of the judgement (server_rights.h) as told, with its take-back; the
// library judged is `library`.
HeldRight heldRight(const QVariantList& row, const QString& library) {
    // Each column is read as text, an absent one as empty, in the judgement's order: login,
    // holder, via, kind, type, identity, privileges, other role, keyword, database, and the first
    // superuser.
    const auto text = [&](int column) { return row.value(column).toString(); };
    const QString login = text(0), holder = text(1), via = text(2), kind = text(3), what = text(4);
    const QString identity = text(5), privileges = text(6), other = text(7), word = text(8);
    const QString database = text(9), first = text(10);
    // `where` names another database inside the right's text; `there` tells the administrator in
    // which database to run a take-back. Both are empty for a right that has no database.
    const QString where = database.isEmpty() ? QString() : QStringLiteral("（数据库 %1）").arg(database);
    const QString there = database.isEmpty() ? QString() : QStringLiteral("（在数据库[%1]中执行）").arg(database);
    const QString object = keyword(what) + QLatin1Char(' ') + identity;
    HeldRight held;
    // An attribute's take-back is its negation: holder x with CREATEDB gives alter role with x
    // quoted and nocreatedb.
    if (kind == QLatin1String("attribute")) {
        held.right = what;
        // The server's first superuser stays one: no statement makes it less.
        if (holder != first) held.takeBack = QStringLiteral("alter role %1 no%2").arg(quotedAnyName(holder), what.toLower());
    } else if (kind == QLatin1String("role")) {
        // A role row gets no take-back of its own; only a `via` membership, applied after this
        // chain, gives it one.
        held.right = what;
    } else if (kind == QLatin1String("public")) {
        // A grant to PUBLIC is revoked from public, not from the holder, since every role holds it
        // through PUBLIC.
        const QString clause = privileges + QStringLiteral(" ON ") + object;
        held.right = QStringLiteral("PUBLIC ") + clause;
        held.takeBack = QStringLiteral("revoke ") + clause + QStringLiteral(" from public");
    } else if (identity.isEmpty()) {
        // Inside another database, or the library judged from elsewhere: told by
        // where it is alone.
        const bool owner = kind != QLatin1String("grant");
        // Any kind but grant counts as ownership, and owned objects are reassigned to the first
        // superuser. A grant is dropped only outside the library judged, so a grant inside the
        // library itself is told with no take-back.
        held.right = QStringLiteral("数据库[%1]中的对象%2").arg(database, owner ? QStringLiteral("的所有权") : QStringLiteral("上的权限"));
        if (owner)
            held.takeBack = QStringLiteral("reassign owned by %1 to %2").arg(quotedAnyName(holder), quotedAnyName(first)) + there;
        else if (database != library)
            held.takeBack = QStringLiteral("drop owned by %1").arg(quotedAnyName(holder)) + there;
    } else if (kind == QLatin1String("mapping")) {
        held.right = QStringLiteral("USER MAPPING ") + identity + where;
        // `word` supplies the foreign server the mapping is for.
        held.takeBack = QStringLiteral("drop user mapping for %1 server %2").arg(quotedAnyName(holder), word) + there;
    } else if (kind == QLatin1String("owner")) {
        held.right = QStringLiteral("OWNER OF ") + object + where;
        // A database or tablespace is given to the first superuser by name; any other owned object
        // is reassigned together with everything the holder owns in that database.
        if (what == QLatin1String("database") || what == QLatin1String("tablespace"))
            held.takeBack = QStringLiteral("alter %1 owner to %2").arg(object, quotedAnyName(first));
        else
            held.takeBack = QStringLiteral("reassign owned by %1 to %2").arg(quotedAnyName(holder), quotedAnyName(first)) + there;
    } else if (what == QLatin1String("default acl") && !privileges.isEmpty()) {
        held.right = QStringLiteral("DEFAULT PRIVILEGES %1（%2）").arg(identity, privileges);
        // `other` is the role whose default privileges these are, and `word` supplies the clause
        // between that role and "from".
        held.takeBack = QStringLiteral("alter default privileges for role %1 %2 from %3")
                            .arg(quotedAnyName(other), word, quotedAnyName(holder));
    } else if (what == QLatin1String("parameter ACL")) {
        held.right = QStringLiteral("GRANT ON PARAMETER ") + identity;
        QStringList parts;
        // A parameter name is quoted part by part, so a dotted name such as ext.setting stays a
        // pair of names rather than becoming one.
        for (const QString& part : identity.split(QLatin1Char('.'))) parts << quotedAnyName(part);
        held.takeBack = QStringLiteral("revoke set, alter system on parameter %1 from %2")
                            .arg(parts.join(QLatin1Char('.')), quotedAnyName(holder));
    } else if (!privileges.isEmpty()) {
        held.right = privileges + QStringLiteral(" ON ") + object;
        // The take-back repeats the right's text: SELECT on TABLE public.t gives revoke SELECT ON
        // TABLE public.t from the quoted holder.
        held.takeBack = QStringLiteral("revoke ") + held.right + QStringLiteral(" from ") + quotedAnyName(holder);
    } else {
        // Named, its privileges unread (in another database).
        held.right = QStringLiteral("GRANT ON ") + object + where;
        // Only the object is known here, so every privilege on it is revoked, in the database
        // named.
        held.takeBack = QStringLiteral("revoke all on ") + object + QStringLiteral(" from ") + quotedAnyName(holder) + there;
    }
    // A right held through a membership goes with the membership.
    if (!via.isEmpty()) held.takeBack = QStringLiteral("revoke %1 from %2").arg(quotedAnyName(via), quotedAnyName(login));
    return held;
}

// Keeps each right's text once, in first-seen order; two rights may share a text and still have
// different take-backs.
QStringList toldOf(const QList<HeldRight>& rights) {
    QStringList told;
    for (const HeldRight& right : rights)
        if (!told.contains(right.right)) told << right.right;
    return told;
}

}  // namespace

QList<HeldRight> rightsBeyondStaff(Database& db, const QString& login, const QString& library) {
    if (db.kind() != Kind::PostgreSQL) return {};
    // The library's placeholder stands first in the statement.
    const ResultTable held = db.select(rightsHeldQuery(QStringLiteral("?"), QStringLiteral("?")), {library, login});
    QList<HeldRight> rights;
    for (const QVariantList& row : held.rows) {
        // Rows are turned in order; a superuser row returns at once, dropping any rights gathered
        // before it.
        const HeldRight right = heldRight(row, library);
        // A superuser may do all: that alone is told.
        if (row.value(3).toString() == QLatin1String("attribute") && right.right == QLatin1String("SUPERUSER"))
            return {right};
        // Duplicates are judged on both fields, then sorted by their text alone; the stable sort
        // keeps equal texts in row order.
        if (!rights.contains(right)) rights << right;
    }
    std::stable_sort(rights.begin(), rights.end(),
                     [](const HeldRight& a, const HeldRight& b) { return a.right < b.right; });
    return rights;
}

QStringList serverRightsBeyondStaff(Database& db, const QString& login, const QString& library) {
    return toldOf(rightsBeyondStaff(db, login, library));
}

QStringList serverRightsBeyondStaff(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return {};
    // Reads the session's user and database as one row; with no row both are empty.
    const QVariantList me =
        db.select(QStringLiteral("select cast(session_user as pg_catalog.text), "
                                 "cast(pg_catalog.current_database() as pg_catalog.text)"))
            .rows.value(0);
    return serverRightsBeyondStaff(db, me.value(0).toString(), me.value(1).toString());
}

QStringList takeBackStatements(const QList<HeldRight>& rights) {
    QStringList out;
    // Empty take-backs, for rights nothing can take back, are skipped, and each statement is kept
    // once.
    for (const HeldRight& right : rights)
        if (!right.takeBack.isEmpty() && !out.contains(right.takeBack)) out << right.takeBack;
    // What a login owns in another database is handed over before what it is
    // granted there is dropped with it.
    std::stable_partition(out.begin(), out.end(),
                          [](const QString& s) { return s.startsWith(QLatin1String("reassign owned by ")); });
    return out;
}

QString takeBackAdvice(const QList<HeldRight>& rights) {
    const QStringList statements = takeBackStatements(rights);
    // With no statement there is no advice, so staffRightsFact ends at the rights' closing
    // bracket.
    if (statements.isEmpty()) return {};
    return QStringLiteral("请数据库服务器的管理员执行：") + statements.join(QStringLiteral("；")) + QStringLiteral("。");
}

QString loginRightsFact(const QString& login, const QList<HeldRight>& rights) {
    return QStringLiteral("登录账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2）")
        .arg(login, toldOf(rights).join(QStringLiteral("、")));
}

QString staffRightsFact(const QString& staff, const QList<HeldRight>& rights) {
    const QString advice = takeBackAdvice(rights);
    return QStringLiteral("馆员账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2）")
               .arg(staff, toldOf(rights).join(QStringLiteral("、"))) +
           (advice.isEmpty() ? QString() : QStringLiteral("：") + advice);
}

QString ownerRightsFact(const QString& library, const QString& owner, const QList<HeldRight>& rights) {
    return QStringLiteral("图书馆数据库[%1]的所有者是登录账号[%2]，它在数据库服务器上还有馆员账号不应有的权限（%3）")
        .arg(library, owner, toldOf(rights).join(QStringLiteral("、")));
}

LibraryOwnerRights libraryOwnerRights(Database& db, const QString& library) {
    if (db.kind() != Kind::PostgreSQL) return {};
    LibraryOwnerRights out;
    out.owner = db.scalar(QStringLiteral("select cast(pg_catalog.pg_get_userbyid(d.datdba) as pg_catalog.text) "
                                         "from pg_catalog.pg_database d where d.datname operator(pg_catalog.=) "
                                         "cast(? as pg_catalog.name)"),
                          {library})
                    .toString();
    // The owner is read by the database's name; an absent database gives no row, hence an empty
    // owner, and no rights are looked for.
    if (!out.owner.isEmpty()) out.rights = rightsBeyondStaff(db, out.owner, library);
    return out;
}

QString staffLoginRightsRefusal(Database& db, const QString& staff, const QString& library) {
    const QList<HeldRight> rights = rightsBeyondStaff(db, staff, library);
    // No rights, whether the login is fit or no such role exists, means no refusal.
    if (rights.isEmpty()) return {};
    return staffRightsFact(staff, rights);
}

QString libraryOwnerRefusal(Database& db, const QString& library) {
    const LibraryOwnerRights owner = libraryOwnerRights(db, library);
    if (owner.rights.isEmpty()) return {};
    // The staff login's name comes from the library's, e.g. "libb" gives "libb_staff" when the
    // whole fits the server's length.
    const QString staff = staffLoginName(library);
    // The staff login given more since: no hand-over helps, the rights go.
    if (owner.owner == staff)
        return QStringLiteral("程序不打开图书馆数据库[%1]：").arg(library) + staffRightsFact(staff, owner.rights);
    // In every other case, the owner's fact and cure are followed by the staff login's own
    // refusal, which adds text only when that login exists and holds more than it should.
    return ownerRightsFact(library, owner.owner, owner.rights) +
           QStringLiteral("：程序不打开这样的账号所有的图书馆。请数据库服务器的管理员在服务器配置工具中按[配置数据库]，"
                          "把这个图书馆交给它的馆员账号[%1]，再在系统配置工具中填写馆员账号[%1]和它的密码。")
               .arg(staff) +
           staffLoginRightsRefusal(db, staff, library);
}

}  // namespace folium::db
