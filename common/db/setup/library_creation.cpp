#include "common/db/setup/library_creation.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/setup/library_work.h"
#include "common/db/setup/setup.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace folium::db {

namespace {

constexpr char kCreatingSuffix[] = "_creating";

// "folium create <oid>": made by a creation of this program, as that database.
QString creationMark(const QVariant& oid) { return QStringLiteral("folium create ") + oid.toString(); }

QVariant oidOf(Database& master, const QString& name) {
    return master.scalar(QStringLiteral("select oid from pg_database where datname = ?"), {name});
}

// Drops the database `name` while it is still `oid`.
void dropIfStill(Database& master, const QString& name, const QVariant& oid) {
    if (!oid.isValid() || oidOf(master, name).toString() != oid.toString()) return;
    master.execute(QStringLiteral("drop database %1 with (force)").arg(quotedAnyName(name)));
}

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

QString creatingName(const QString& library) {
    // Cut as the library's roles are, with the mark of the whole name: one working
    // name for one library's work (library_work.h), as its lock is keyed.
    return libraryRoleName(library, QString::fromLatin1(kCreatingSuffix));
}

QString olderCreatingName(const QString& library) {
    const QString suffix = QString::fromLatin1(kCreatingSuffix);
    return nameCutToBytes(library, kServerNameBytes - int(suffix.toUtf8().size())) + suffix;
}

LeftCreation leftCreation(Database& master, const QString& library, const QString& name) {
    LeftCreation left;
    left.name = name.isEmpty() ? creatingName(library) : name;
    const ResultTable found = master.select(
        QStringLiteral("select d.oid, cast(pg_get_userbyid(d.datdba) as text), d.datallowconn, "
                       "shobj_description(d.oid, 'pg_database'), cast(session_user as text) from pg_database d where d.datname = ?"),
        {left.name});
    if (found.rowCount() == 0) return left;
    left.oid = found.value(0, 0);
    left.owner = found.value(0, 1).toString();
    left.ownedByStaff = left.owner == staffLoginName(library);
    const bool closed = !found.value(0, 2).toBool();
    const QString mark = found.value(0, 3).toString();
    // Made and not yet marked, a creation's database is closed and its maker's (the
    // running login's, or the staff login's where an older version gave it so);
    // closed and of anyone else, it is that login's, whatever it holds.
    const bool ownSide = left.owner == found.value(0, 4).toString() || left.ownedByStaff;
    if (mark != creationMark(left.oid) && !(mark.isEmpty() && closed && ownSide)) {
        left.state = LeftCreation::State::Other;
        return left;
    }
    left.runner = LibraryWork::heldBy(master, library);
    // Under the name an older version cut, the creation at work may be that of the
    // library whose whole name the cut one is.
    if (const QString suffix = QString::fromLatin1(kCreatingSuffix);
        left.runner.isEmpty() && left.name != creatingName(library) && left.name.endsWith(suffix))
        left.runner = LibraryWork::heldBy(master, left.name.chopped(suffix.size()));
    left.state = left.runner.isEmpty() ? LeftCreation::State::Left : LeftCreation::State::Working;
    return left;
}

QString workingNameTaken(const LeftCreation& left, const QString& library) {
    return QStringLiteral("服务器上已有数据库[%1]（属于登录账号[%2]），它不是本程序建立数据库时留下的，"
                          "不能建立数据库[%3]：请确认其中没有需要的数据后删除它，再建立。")
        .arg(left.name, left.owner, library);
}

bool createLibraryDatabase(const ConnectionString& cs, const std::function<void(Database&)>& fill, QString* error,
                           QString* removed, const std::function<void(Database& master, QString* said)>& takeAwayLeftovers) {
    if (removed) removed->clear();
    const QString library = cs.database;
    if (const QString refusal = libraryDatabaseNameRefusal(library); !refusal.isEmpty()) return fail(error, refusal);
    const QString working = creatingName(library);
    // The run's own session: it holds the library's work, and never opens anew by itself.
    ConnectionString serverCs = cs;
    serverCs.database = QStringLiteral("postgres");
    QString why;
    const std::unique_ptr<Database> server = Database::open(serverCs, &why);
    if (!server) return fail(error, why);
    server->setReopensWhenLost(false);
    Database& master = *server;
    std::unique_ptr<LibraryWork> work;
    QVariant oid;
    try {
        // One run at a time makes or replaces the library (a restore of it too).
        QString runner;
        work = LibraryWork::take(master, library, &runner);
        if (!work)
            return fail(error, runner.isEmpty()
                                   ? QStringLiteral("另一个程序正在建立或恢复数据库[%1]，请等它结束后再建立。").arg(library)
                                   : QStringLiteral("另一个程序（%2）正在建立或恢复数据库[%1]，请等它结束后再建立。").arg(library, runner));
        // What killed runs of the library left goes first, and is said, whatever follows.
        if (takeAwayLeftovers) takeAwayLeftovers(master, removed);
        if (oidOf(master, library).isValid()) return fail(error, QStringLiteral("数据库[%1]已经存在。").arg(library));
        if (const LeftCreation left = leftCreation(master, library); left.state == LeftCreation::State::Other)
            return fail(error, workingNameTaken(left, library));
        // Made closed and marked next: what a run killed in between leaves is known
        // by being closed (leftCreation).
        master.execute(QStringLiteral("create database %1").arg(quotedAnyName(working)) + newDatabaseOptions(master) +
                       QStringLiteral(" allow_connections false"));
        oid = oidOf(master, working);
        // The mark is text of our own: digits and letters, no quote to escape.
        master.execute(QStringLiteral("comment on database %1 is '%2'").arg(quotedAnyName(working), creationMark(oid)));
        // Open to its maker alone until the fill grants the library's own logins.
        master.execute(QStringLiteral("revoke connect, temporary on database %1 from public").arg(quotedAnyName(working)));
        master.execute(QStringLiteral("alter database %1 allow_connections true").arg(quotedAnyName(working)));
        {
            ConnectionString workingCs = cs;
            workingCs.database = working;
            auto db = Database::open(workingCs, &why);
            if (!db) throw DbError(why);
            db->setReopensWhenLost(false);
            // What is named for the library (its terminals' role) is named for it, not
            // for the working name.
            db->setLibraryName(library);
            // The maker's session keeps the catalogue alone (session_start.h); the
            // database is this run's own, made empty and closed to every other login,
            // so nothing in it is another's: the fill works on its tables.
            db->execute(QStringLiteral("select pg_catalog.set_config('search_path', 'public', false)"));
            fill(*db);
        }
        // Last: the library under its name, whole. The session just closed may stay on
        // the server's list a moment.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            try {
                Transaction tx(master);
                master.execute(QStringLiteral("alter database %1 rename to %2").arg(quotedAnyName(working), quotedAnyName(library)));
                master.execute(QStringLiteral("comment on database %1 is null").arg(quotedAnyName(library)));
                tx.commit();
                return true;
            } catch (const DbError& e) {
                if (e.code() != QLatin1String("55006") || waited.elapsed() > 10000) throw;  // object_in_use
            }
            QThread::msleep(100);
        }
    } catch (const DbError& e) {
        fail(error, e.message());
    }
    // Nothing left behind: what this run made goes (a line lost leaves it to the next run).
    try {
        if (oid.isValid()) {
            const QString staff = staffLoginName(library);
            const bool staffMade = master.scalar(QStringLiteral("select 1 from pg_database d join pg_roles r on r.oid = d.datdba "
                                                                "where d.oid = cast(? as oid) and r.rolname = ?"),
                                                 {oid, staff})
                                       .isValid();
            dropIfStill(master, working, oid);
            if (staffMade) master.execute(QStringLiteral("drop role if exists %1").arg(quotedAnyName(staff)));
        }
    } catch (const DbError&) {
    }
    return false;
}

}  // namespace folium::db
