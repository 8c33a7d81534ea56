#include "common/db/connection/connection_refusal.h"

#include "common/db/connection/line_settings.h"
#include "common/db/connection/program_tag.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <libpq-fe.h>
#include <poll.h>

#include <vector>

namespace folium::db {

namespace {

// A code as the client library writes it at a message's end under
// PQERRORS_SQLSTATE ("FATAL:  42501"): a line of each address tried, the last the
// answer. The format's, never a word of it.
QString lastServerCode(const QString& message) {
    static const QRegularExpression said(QStringLiteral(":  ([0-9A-Z]{5})\\s*$"), QRegularExpression::MultilineOption);
    QString code;
    for (QRegularExpressionMatchIterator i = said.globalMatch(message); i.hasNext();) code = i.next().captured(1);
    return code;
}

// Whether the connection has got past making its line to a server: once the
// socket is connected its state is none of these.
bool reachedServer(const PGconn* conn) {
    const ConnStatusType status = PQstatus(conn);
    return status != CONNECTION_STARTED && status != CONNECTION_NEEDED && status != CONNECTION_BAD;
}

}  // namespace

QString connectionRefusalCode(const ConnectionString& cs) {
    if (!cs.isPostgres()) return {};
    std::vector<QByteArray> keys{"host", "port", "dbname", "user", "password", "application_name"};
    std::vector<QByteArray> values{cs.host.toUtf8(), QByteArray::number(cs.port), cs.database.toUtf8(),
                                   cs.user.toUtf8(), cs.password.toUtf8(), programTag().toUtf8()};
    if (!cs.sslMode.isEmpty()) {
        keys.emplace_back("sslmode");
        values.push_back(cs.sslMode.toUtf8());
    }
    for (const QString& setting : lineSettings()) {
        keys.push_back(setting.section(QLatin1Char('='), 0, 0).toUtf8());
        values.push_back(setting.section(QLatin1Char('='), 1).toUtf8());
    }
    std::vector<const char*> keyList, valueList;
    for (size_t i = 0; i < keys.size(); ++i) {
        keyList.push_back(keys[i].constData());
        valueList.push_back(values[i].constData());
    }
    keyList.push_back(nullptr);
    valueList.push_back(nullptr);
    PGconn* conn = PQconnectStartParams(keyList.data(), valueList.data(), 0);
    if (!conn) return QString::fromLatin1(kConnectionFailed);
    // The message of a refusal is then the server's severity and code alone.
    PQsetErrorVerbosity(conn, PQERRORS_SQLSTATE);
    // The client library keeps no time of its own while it is polled.
    const QDeadlineTimer deadline(kAnsweredSoonMs);
    PostgresPollingStatusType state = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    bool reached = reachedServer(conn);
    bool answered = true;
    while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
        pollfd socket{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (socket.fd < 0 || ::poll(&socket, 1, int(qMax<qint64>(0, deadline.remainingTime()))) <= 0) {
            answered = false;
            break;
        }
        state = PQconnectPoll(conn);
        reached = reached || reachedServer(conn);
    }
    QString code;
    if (state == PGRES_POLLING_FAILED) code = lastServerCode(QString::fromUtf8(PQerrorMessage(conn)));
    if (code.isEmpty()) {
        if (state == PGRES_POLLING_OK) code = QString::fromLatin1(kAcceptedNow);
        else if (PQconnectionNeedsPassword(conn)) code = QStringLiteral("28P01");
        else if (!answered || (state == PGRES_POLLING_FAILED && !reached)) code = QString::fromLatin1(kServerNotReached);
        else code = QString::fromLatin1(kConnectionFailed);
    }
    PQfinish(conn);
    return code;
}

QString refusalCode(const ConnectionString& cs, qint64 tookMs) {
    if (!cs.isPostgres()) return {};
    return tookMs >= kAnsweredSoonMs ? QString::fromLatin1(kServerNotReached) : connectionRefusalCode(cs);
}

}  // namespace folium::db
