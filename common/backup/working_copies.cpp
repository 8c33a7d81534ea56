#include "common/backup/working_copies.h"

#include "common/backup/restore_login.h"

#include "common/db/database.h"
#include "common/db/logins/staff_login.h"
#include "common/db/dialect.h"
#include "common/db/guard/savepoint.h"
#include "common/db/connection/program_tag.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/library_work.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <utility>

namespace folium::backup {

namespace {

// The name the server gives a database called `name` (a longer one is cut).
QString serverName(db::Database& master, const QString& name) {
    return master.scalar(QStringLiteral("select cast(? as name)"), {name}).toString();
}

QString kindWord(bool replaced) { return replaced ? QStringLiteral("replaced") : QStringLiteral("restoring"); }

// The ending of the `number`th working name of a kind: "_restoring", "_restoring_2", ...
QString workingSuffix(bool replaced, int number) {
    const QString suffix = QLatin1Char('_') + kindWord(replaced);
    return number <= 1 ? suffix : suffix + QLatin1Char('_') + QString::number(number);
}

// "folium restore restoring <oid> <tag of the run> <server process> <login's oid>";
// an earlier version's mark ends with the tag.
const QRegularExpression& markPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        "^folium restore (restoring|replaced) ([0-9]+) (folium [A-Za-z0-9._-]+ [0-9]+-[0-9a-f]{8})(?: ([0-9]+) ([0-9]+))?$"));
    return pattern;
}

// The session of the run that made the mark `m` on the database `oid`, while it
// works on: "<login>\t<server process>"; empty when it has ended. The server shows
// every login each session's process, login and tag.
QString runSession(db::Database& master, const QRegularExpressionMatch& m, const QVariant& oid) {
    const QString tag = m.captured(3);
    db::ResultTable found;
    if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
        found = master.select(QStringLiteral("select usename, pid from pg_stat_activity "
                                             "where pid = cast(? as integer) and usesysid = cast(? as oid) and application_name = ?"),
                              {m.captured(4), m.captured(5), tag});
    } else {
        // An earlier version's mark: a session with the tag of a login that may act
        // as the copy's owner (as the run that made it could).
        found = master.select(QStringLiteral("select a.usename, a.pid from pg_stat_activity a, pg_database d "
                                             "where d.oid = cast(? as oid) and a.application_name = ? "
                                             "and a.usesysid is not null and pg_has_role(a.usesysid, d.datdba, 'USAGE') "
                                             "order by a.pid limit 1"),
                              {oid, tag});
    }
    if (found.rowCount() == 0) return {};
    return found.value(0, 0).toString() + QLatin1Char('\t') + found.value(0, 1).toString();
}

// "登录账号[u]在服务器上的会话，进程号123" from runSession's answer.
QString runnerWords(const QString& session) {
    if (session.isEmpty()) return {};
    const QStringList parts = session.split(QLatin1Char('\t'));
    return db::serverSessionWords(parts.value(0), parts.value(1));
}

}  // namespace

QString workingName(const QString& library, bool replaced, int number) {
    // Cut as the library's roles are, with the mark of the whole name: one working
    // name for one library's work (library_work.h), as its lock is keyed.
    return db::libraryRoleName(library, workingSuffix(replaced, number));
}

QString olderWorkingName(const QString& library, bool replaced, int number) {
    const QString suffix = workingSuffix(replaced, number);
    return db::nameCutToBytes(library, db::kServerNameBytes - int(suffix.toUtf8().size())) + suffix;
}

namespace {

const QRegularExpression& workingEnding() {
    static const QRegularExpression ending(QStringLiteral("_(restoring|replaced)(?:_([1-9][0-9]{0,2}))?$"));
    return ending;
}

// The library whose working name of today `name` is: the name without its ending.
QString ownLibraryOf(const QString& name) {
    const QRegularExpressionMatch m = workingEnding().match(name);
    return m.hasMatch() ? name.left(m.capturedStart(0)) : QString();
}

// Whether a run of the library works: one holding `library`'s work, or, under a
// name an older version cut (`older`), that of the library whose name of today it
// is (a library whose name is the cut one; library_work.h).
bool runAtWork(db::Database& master, const QString& library, const QString& name, bool older) {
    if (!db::LibraryWork::heldBy(master, library).isEmpty()) return true;
    return older && !db::LibraryWork::heldBy(master, ownLibraryOf(name)).isEmpty();
}

}  // namespace

int workingNumber(const QString& library, const QString& name, bool* replaced, bool* older) {
    const QRegularExpressionMatch m = workingEnding().match(name);
    if (!m.hasMatch()) return 0;
    const bool kind = m.captured(1) == QLatin1String("replaced");
    const int number = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
    // "_restoring_1" is no working name: the first has no number.
    if (number < 1 || number > kWorkingNumbers || (number == 1 && !m.captured(2).isEmpty())) return 0;
    if (name == library) return 0;
    const bool today = workingName(library, kind, number) == name;
    if (!today && olderWorkingName(library, kind, number) != name) return 0;
    if (replaced) *replaced = kind;
    if (older) *older = !today;
    return number;
}

WorkingNames workingNames(db::Database& master, const QString& library) {
    WorkingNames names;
    names.library = serverName(master, library);
    names.restoring = workingName(names.library, false, 1);
    names.replaced = workingName(names.library, true, 1);
    return names;
}

QVariant databaseOid(db::Database& master, const QString& name) {
    return master.scalar(QStringLiteral("select oid from pg_database where datname=?"), {name});
}

WorkingCopy inspectWorkingCopy(db::Database& master, const QString& library, const QString& name, bool replaced) {
    WorkingCopy copy;
    copy.name = name;
    copy.replaced = replaced;
    workingNumber(library, name, nullptr, &copy.older);
    QElapsedTimer asked;
    asked.start();
    for (;;) {
        // Its identity, owner, whether it is of this login's side, and its mark: the
        // login's own, the library's owner's, its staff login's (the owner a restore
        // gives the copy where no library stands), its restore's login's
        // (restore_login.h), or a role whose rights the login has otherwise than as a
        // superuser (who may drop anyone's).
        const QString restorer = QString::number(restoreLoginOid(master, library).toLongLong());
        const db::ResultTable found = master.select(
            QStringLiteral("select d.oid, cast(pg_get_userbyid(d.datdba) as text), "
                           "d.datdba = me.oid or d.datdba = (select l.datdba from pg_database l where l.datname = ?) "
                           "or d.datdba = cast(? as oid) "
                           "or d.datdba = (select s.oid from pg_roles s where s.rolname = ?) "
                           "or (not me.rolsuper and pg_has_role(me.oid, d.datdba, 'USAGE')), "
                           "shobj_description(d.oid, 'pg_database'), d.datallowconn "
                           "from pg_database d, pg_roles me where d.datname = ? and me.rolname = session_user"),
            {library, restorer, db::staffLoginName(library), name});
        if (found.rowCount() == 0) {
            copy.state = WorkingCopy::State::None;
            copy.oid = QVariant();
            return copy;
        }
        copy.oid = found.value(0, 0);
        copy.owner = found.value(0, 1).toString();
        copy.ours = found.value(0, 2).toBool();
        const QString mark = found.value(0, 3).toString();
        const bool closed = !found.value(0, 4).toBool();
        const QRegularExpressionMatch m = markPattern().match(mark);
        if (m.hasMatch() && m.captured(1) == kindWord(replaced) && m.captured(2) == copy.oid.toString()) {
            const QString session = m.captured(3) != db::programTag() ? runSession(master, m, copy.oid) : QString();
            copy.state = session.isEmpty() ? WorkingCopy::State::LeftBehind : WorkingCopy::State::AnotherRestore;
            copy.runner = runnerWords(session);
            // Under a name an older version cut, a run at work is another library's
            // (this library's work is this run's): its copy, not in the way.
            if (copy.state == WorkingCopy::State::AnotherRestore && copy.older) {
                copy.state = WorkingCopy::State::OtherLogin;
                return copy;
            }
            // Left behind by a run of a login this one may not act for: not its to drop.
            if (copy.state == WorkingCopy::State::LeftBehind && !copy.ours) copy.state = WorkingCopy::State::OtherLogin;
            // A run that has just ended stays on the server's list a moment longer
            // (as in other_connections.h); one that works on may finish meanwhile.
            if (copy.state != WorkingCopy::State::AnotherRestore || asked.elapsed() >= 5000) return copy;
        } else if (!copy.ours) {
            // Another login's database: never this restore's, nor in its way.
            copy.state = WorkingCopy::State::OtherLogin;
            return copy;
        } else if (mark.isEmpty() && !replaced && closed && !runAtWork(master, library, name, copy.older)) {
            // Made closed by a restore and not yet marked, and no run of the library
            // at work: a run killed between the two (library_work.h).
            copy.state = WorkingCopy::State::LeftBehind;
            return copy;
        } else if (!mark.isEmpty() || replaced || asked.elapsed() >= 3000) {
            // A restored copy is marked right after it is made (the replaced library in
            // the very transaction that renames it): an unmarked one is asked again.
            copy.state = WorkingCopy::State::Kept;
            return copy;
        }
        QThread::msleep(100);
    }
}

QList<WorkingCopy> workingCopies(db::Database& master, const QString& library) {
    // Every working name begins with the library's name cut for the longest ending
    // and the whole name's mark.
    const QString prefix = db::nameCutToBytes(
        library, db::kServerNameBytes - int(workingSuffix(false, kWorkingNumbers).toUtf8().size() + db::libraryMark(library).size()));
    const db::ResultTable names = master.select(
        QStringLiteral("select cast(datname as text) from pg_database where starts_with(cast(datname as text), ?) order by 1"),
        {prefix});
    QList<WorkingCopy> copies;
    for (const QVariantList& row : names.rows) {
        const QString name = row.value(0).toString();
        bool replaced = false;
        const int number = workingNumber(library, name, &replaced);
        if (number == 0) continue;
        WorkingCopy copy = inspectWorkingCopy(master, library, name, replaced);
        if (copy.state == WorkingCopy::State::None) continue;
        copy.number = number;
        copies << copy;
    }
    std::sort(copies.begin(), copies.end(), [](const WorkingCopy& a, const WorkingCopy& b) {
        return std::make_pair(a.replaced, a.number) < std::make_pair(b.replaced, b.number);
    });
    return copies;
}

void createRestoredCopy(db::Database& master, const QString& library, const QString& rest, QString* name) {
    std::optional<WorkingCopy> othersFirst;
    for (int number = 1; number <= kWorkingNumbers; ++number) {
        *name = workingName(library, false, number);
        if (*name == library) continue;
        try {
            master.execute(QStringLiteral("create database %1").arg(db::quotedAnyName(*name)) + rest);
            return;
        } catch (const db::DbError& e) {
            if (e.code() != QLatin1String("42P04") && e.code() != QLatin1String("23505")) throw;
            // Another login's database is passed over; anything else is another
            // restore's (the caller tells so).
            const WorkingCopy there = inspectWorkingCopy(master, library, *name, false);
            if (there.state != WorkingCopy::State::OtherLogin) throw;
            if (!othersFirst) othersFirst = there;
        }
    }
    if (!othersFirst) throw db::DbError(QStringLiteral("恢复数据库[%1]时没有可用的临时数据库名。").arg(library));
    throw db::DbError(workingNamesTaken(library, *othersFirst));
}

QString renameReplacedLibrary(db::Database& master, const QString& library) {
    for (int number = 1; number <= kWorkingNumbers; ++number) {
        const QString name = workingName(library, true, number);
        if (name == library || databaseOid(master, name).isValid()) continue;
        // A name taken meanwhile spoils only its own step.
        const auto refused = db::tryInSavepoint(master, [&] {
            master.execute(QStringLiteral("alter database %1 rename to %2").arg(db::quotedAnyName(library), db::quotedAnyName(name)));
        });
        if (!refused) return name;
        if (refused->code() != QLatin1String("42P04")) throw *refused;
    }
    throw db::DbError(workingNamesTaken(library, inspectWorkingCopy(master, library, workingName(library, true), true)));
}

QString workingNamesTaken(const QString& library, const WorkingCopy& first) {
    return QStringLiteral("恢复数据库[%1]时所用的临时数据库名都已被其它登录账号的数据库占用（如数据库[%2]，它属于登录账号[%3]），"
                          "不能恢复，数据库[%1]没有改变：请[%3]或超级用户删除这些数据库后再恢复。")
        .arg(library, first.name, first.owner);
}

void markWorkingCopy(db::Database& master, const QString& name, bool replaced, const QVariant& oid) {
    // This session: the run works on while it does.
    const db::ResultTable session =
        master.select(QStringLiteral("select pg_backend_pid(), oid from pg_roles where rolname = session_user"));
    const QString mark = QStringLiteral("folium restore %1 %2 %3 %4 %5")
                             .arg(kindWord(replaced), oid.toString(), db::programTag(), session.value(0, 0).toString(),
                                  session.value(0, 1).toString());
    if (!markPattern().match(mark).hasMatch()) throw db::DbError(QStringLiteral("unexpected mark: ") + mark);
    // Nothing but letters, digits, blanks and ".-_" (checked above): no quote to escape.
    master.execute(QStringLiteral("comment on database %1 is '%2'").arg(db::quotedAnyName(name), mark));
}

bool dropDatabaseIfStill(db::Database& master, const QString& name, const QVariant& oid) {
    const QVariant now = databaseOid(master, name);
    if (!oid.isValid() || !now.isValid() || now.toString() != oid.toString()) return false;
    master.execute(QStringLiteral("drop database %1 with (force)").arg(db::quotedAnyName(name)));
    return true;
}

QString restoreRunner(db::Database& master, const QString& name) {
    const QVariant oid = databaseOid(master, name);
    if (!oid.isValid()) return {};
    const QString mark =
        master.scalar(QStringLiteral("select shobj_description(cast(? as oid), 'pg_database')"), {oid}).toString();
    const QRegularExpressionMatch m = markPattern().match(mark);
    if (!m.hasMatch() || m.captured(3) == db::programTag()) return {};
    return runnerWords(runSession(master, m, oid));
}

QString anotherRestoreRuns(const QString& library, const QString& runner) {
    if (runner.isEmpty()) return QStringLiteral("另一个程序正在恢复数据库[%1]，请等它结束后再恢复。").arg(library);
    return QStringLiteral("另一个程序（%2）正在恢复数据库[%1]，请等它结束后再恢复。").arg(library, runner);
}

namespace {

std::unique_ptr<db::Database> openMaster(const db::ConnectionString& cs, QString* error) {
    db::ConnectionString masterCs = cs;
    masterCs.database = QStringLiteral("postgres");
    return db::Database::openForRestore(masterCs, error);
}

}  // namespace

std::optional<WorkingCopy> keptWorkingCopy(const db::ConnectionString& cs, QString* error) {
    if (!cs.isPostgres()) return std::nullopt;
    auto master = openMaster(cs, error);
    if (!master) return std::nullopt;
    try {
        const WorkingNames names = workingNames(*master, cs.database);
        for (const WorkingCopy& copy : workingCopies(*master, names.library))
            if (copy.state == WorkingCopy::State::Kept) return copy;
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
    }
    return std::nullopt;
}

QString dropWorkingCopyQuestion(const WorkingCopy& copy) {
    return QStringLiteral("现在删除服务器上的数据库[%1]吗？删除后其中的数据不能再找回。").arg(copy.name);
}

QString dropWorkingCopyDone(const WorkingCopy& copy) {
    return QStringLiteral("已删除数据库[%1]，现在可以恢复了。").arg(copy.name);
}

bool dropWorkingCopy(const db::ConnectionString& cs, const WorkingCopy& copy, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!cs.isPostgres()) return fail(QStringLiteral("只有服务器上的数据库有恢复时所用的临时数据库。"));
    auto master = openMaster(cs, error);
    if (!master) return false;
    try {
        const WorkingNames names = workingNames(*master, cs.database);
        bool replaced = false;
        // Only a working name of this library, never the library itself.
        if (workingNumber(names.library, copy.name, &replaced) == 0)
            return fail(QStringLiteral("数据库[%1]不是数据库[%2]恢复时所用的临时数据库，不能删除。").arg(copy.name, names.library));
        const WorkingCopy now = inspectWorkingCopy(*master, names.library, copy.name, replaced);
        if (now.state == WorkingCopy::State::AnotherRestore) return fail(anotherRestoreRuns(names.library, now.runner));
        // Another login's database is its owner's to drop.
        if (now.state == WorkingCopy::State::OtherLogin)
            return fail(QStringLiteral("数据库[%1]属于登录账号[%2]，本账号不能删除它：请[%2]或超级用户删除。").arg(copy.name, now.owner));
        if (now.state == WorkingCopy::State::None || !dropDatabaseIfStill(*master, copy.name, copy.oid))
            return fail(QStringLiteral("服务器上的数据库[%1]已不是刚才找到的数据库，没有删除。").arg(copy.name));
    } catch (const db::DbError& e) {
        return fail(e.message());
    }
    return true;
}

}  // namespace folium::backup
