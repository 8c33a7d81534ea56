/*
 * Renders a SilentLine as connection settings: lineSettings() gives the client library's
 * name=value pairs plus a fixed 10-second connect timeout, and serverLineSettings() gives the same
 * timings under the server's parameter names.
 */
#include "common/db/connection/line_settings.h"

namespace folium::db {

QStringList lineSettings(const SilentLine& line) {
    return {QStringLiteral("connect_timeout=10"), QStringLiteral("keepalives=1"),
            QStringLiteral("keepalives_idle=%1").arg(line.idleSeconds),
            QStringLiteral("keepalives_interval=%1").arg(line.intervalSeconds),
            QStringLiteral("keepalives_count=%1").arg(line.count),
            QStringLiteral("tcp_user_timeout=%1").arg(line.unacknowledgedMs)};
}

// With kDeskLine this gives "tcp_keepalives_idle=20", and tcp_user_timeout stays in milliseconds
// (40000), as in the client's list.
QStringList serverLineSettings(const SilentLine& line) {
    return {QStringLiteral("tcp_keepalives_idle=%1").arg(line.idleSeconds),
            QStringLiteral("tcp_keepalives_interval=%1").arg(line.intervalSeconds),
            QStringLiteral("tcp_keepalives_count=%1").arg(line.count),
            QStringLiteral("tcp_user_timeout=%1").arg(line.unacknowledgedMs)};
}

}  // namespace folium::db
