#include "common/db/other_connections.h"

#include "common/db/database.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <mutex>

namespace folium::db {

namespace {

// The program file's name as the server keeps it: ASCII letters, digits and ".-_".
QString programFileName() {
    QString name;
    for (const QChar c : QString::fromLocal8Bit(program_invocation_short_name)) {
        if (name.size() == 24) break;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            name += c;
    }
    return name.isEmpty() ? QStringLiteral("program") : name;
}

// Client sessions only, every login's: where the server hides another login's
// details (its backend_type among them) a session with a login is a client's, the
// server's own workers have none.
const char kOtherSessions[] =
    "pid <> pg_backend_pid() and (backend_type = 'client backend' or backend_type is null and usesysid is not null)";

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

QString programTag() {
    // A child made by fork() is another run: it makes a tag of its own.
    static std::mutex mutex;
    static qint64 madeIn = 0;
    static QString tag;
    const std::lock_guard<std::mutex> guard(mutex);
    if (madeIn != QCoreApplication::applicationPid()) {
        madeIn = QCoreApplication::applicationPid();
        tag = QStringLiteral("folium %1 %2-%3")
                  .arg(programFileName())
                  .arg(madeIn)
                  .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    }
    return tag;
}

QString programTagPattern() { return QStringLiteral("folium % %-%"); }

int otherConnections(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return 0;
    return countPrograms(db, QStringLiteral("datname = current_database()"), {});
}

int otherConnections(Database& server, const QString& database) {
    if (server.kind() != Kind::PostgreSQL) return 0;
    return countPrograms(server, QStringLiteral("datname = ?"), {database});
}

namespace {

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

QString otherConnectionsRefusal(int count) { return QStringLiteral("还有%1个其它程序连接着数据库。").arg(count); }

}  // namespace folium::db
