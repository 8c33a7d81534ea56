/*
 * Counts and names the other programs connected to a PostgreSQL database by querying
 * pg_stat_activity; on any other kind of database the counts are 0 and the lists are empty.
 * countPrograms and otherPrograms both filter with kOtherSessions and group sessions the same way,
 * so a count and the list shown with it agree. The OnceClosed forms repeat a count while it stays
 * above 0, and the refusal texts turn a count and a list into one sentence.
 */
#include "common/db/other_connections.h"

#include "common/db/database.h"
#include "common/platform/programs.h"

#include <QThread>

namespace folium::db {

namespace {

// Client sessions only, every login's: where the server hides another login's
// details (its backend_type among them) a session with a login is a client's, the
// server's own workers have none.
const char kOtherSessions[] =
    "pid <> pg_backend_pid() and (backend_type = 'client backend' or backend_type is null and usesysid is not null)";

// Sessions are grouped by application_name when it matches programTagPattern(), else by pid: three
// sessions with one tag count 1, two untagged sessions count 2. The pattern is bound first because
// its placeholder comes before any in databaseCondition.
int countPrograms(Database& server, const QString& databaseCondition, const QVariantList& binds) {
    QVariantList all{programTagPattern()};
    all << binds;
    return server
        .scalar(QStringLiteral("select count(distinct case when application_name like ? then application_name "
                               "else cast(pid as text) end) from pg_stat_activity where %1 and %2")
                    .arg(databaseCondition, QString::fromLatin1(kOtherSessions)),
                all)
        .toInt();
}

}  // namespace

int otherConnections(Database& db) {
    // SQLite keeps no session list, so any other kind answers 0 without a query.
    if (db.kind() != Kind::PostgreSQL) return 0;
    return countPrograms(db, QStringLiteral("datname = current_database()"), {});
}

int otherConnections(Database& server, const QString& database) {
    if (server.kind() != Kind::PostgreSQL) return 0;
    return countPrograms(server, QStringLiteral("datname = ?"), {database});
}

namespace {

// Counts once, then every 100 ms while the count is above 0, for at most 50 more counts (about
// five seconds), and returns the last count whatever it is.
template <typename Count>
int onceClosed(Count count) {
    int n = count();
    for (int tries = 0; n > 0 && tries < 50; ++tries) {
        QThread::msleep(100);
        n = count();
    }
    return n;
}

}  // namespace

int otherConnectionsOnceClosed(Database& db) {
    return onceClosed([&db] { return otherConnections(db); });
}

int otherConnectionsOnceClosed(Database& server, const QString& database) {
    return onceClosed([&] { return otherConnections(server, database); });
}

// group by 1 merges a program's sessions as countPrograms does, and min() picks one address,
// application name and login for each. The address is null where the server hides it and '' over
// the local socket (client_port -1).
QStringList otherPrograms(Database& server, const QString& database) {
    if (server.kind() != Kind::PostgreSQL) return {};
    // One row a program: its tag (or the session's process for another tool), where
    // it runs, what it is and whose login.
    const ResultTable rows = server.select(
        QStringLiteral("select case when application_name like ? then application_name else cast(pid as text) end as program, "
                       "min(coalesce(client_hostname, host(client_addr), case when client_port = -1 then '' end)), "
                       "min(application_name), min(cast(usename as text)) "
                       "from pg_stat_activity where datname = ? and %1 group by 1 order by 2, 1")
            .arg(QString::fromLatin1(kOtherSessions)),
        {programTagPattern(), database});
    QStringList programs;
    for (const QVariantList& row : rows.rows) {
        // Null and empty text choose different sentences below: the login alone, or "服务器本机上的".
        const QVariant where = row.value(1);
        const QString app = row.value(2).toString();
        // A tag of ours names the program's file: "folium <file> <run>", said as the
        // launcher names the program ("图书流通" for vexa).
        const QStringList tag = app.split(QLatin1Char(' '));
        // Only a three-word tag starting with "folium" gives a file name: "folium vexa 2" gives
        // "vexa".
        const QString ours = tag.size() == 3 && tag[0] == QLatin1String("folium") ? tag[1] : QString();
        const QString name = ours.isEmpty() ? QString() : platform::programName(ours);
        // Falls back from the launcher's name to the bare file name, then to the name the session
        // gave the server, and to "其它程序" when it gave none.
        const QString what = !name.isEmpty()   ? name
                             : !ours.isEmpty() ? ours
                             : app.isEmpty()   ? QStringLiteral("其它程序")
                                               : app;
        const QString login = QStringLiteral("登录账号[%1]").arg(row.value(3).toString());
        if (where.isNull()) programs << QStringLiteral("%1（%2）").arg(what, login);
        else if (where.toString().isEmpty()) programs << QStringLiteral("服务器本机上的%1（%2）").arg(what, login);
        else programs << QStringLiteral("%1上的%2（%3）").arg(where.toString(), what, login);
    }
    return programs;
}

QStringList otherPrograms(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return {};
    return otherPrograms(db, db.scalar(QStringLiteral("select current_database()")).toString());
}

QString otherConnectionsRefusal(int count) { return QStringLiteral("还有%1个其它程序连接着数据库。").arg(count); }

QString otherConnectionsRefusal(int count, const QStringList& programs) {
    if (programs.isEmpty()) return otherConnectionsRefusal(count);
    return QStringLiteral("还有%1个其它程序连接着数据库：%2。").arg(count).arg(programs.join(QStringLiteral("、")));
}

}  // namespace folium::db
