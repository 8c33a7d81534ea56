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

// A code as the client library writes it at a message's end ("FATAL:  42501"), and
// as withRefusalCode adds it.
const QRegularExpression& codeAtEnd(bool bracketed) {
    static const QRegularExpression said(QStringLiteral(":  ([0-9A-Z]{5})\\s*$"));
    static const QRegularExpression added(QStringLiteral("\\n\\(([0-9A-Z]{5})\\)$"));
    return bracketed ? added : said;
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
    if (!conn) return {};
    // The message of a refusal is then the server's severity and code alone.
    PQsetErrorVerbosity(conn, PQERRORS_SQLSTATE);
    QString code;
    // The client library keeps no time of its own while it is polled.
    const QDeadlineTimer deadline(kAnsweredSoonMs);
    PostgresPollingStatusType state = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
    while (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
        pollfd socket{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (socket.fd < 0 || ::poll(&socket, 1, int(qMax<qint64>(0, deadline.remainingTime()))) <= 0) break;
        state = PQconnectPoll(conn);
    }
    if (state == PGRES_POLLING_FAILED) {
        // Each address of the server tried adds its line; the last is the answer.
        const QRegularExpressionMatch m = codeAtEnd(false).match(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        if (m.hasMatch()) code = m.captured(1);
    }
    PQfinish(conn);
    return code;
}

QString withRefusalCode(const ConnectionString& cs, const QString& reason, qint64 tookMs) {
    if (!cs.isPostgres() || tookMs >= kAnsweredSoonMs) return reason;
    const QString code = connectionRefusalCode(cs);
    return code.isEmpty() ? reason : reason + QStringLiteral("\n(") + code + QLatin1Char(')');
}

QString refusalCodeOf(const QString& reason) {
    const QRegularExpressionMatch m = codeAtEnd(true).match(reason);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace folium::db
