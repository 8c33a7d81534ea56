/*
 * Reads the operator's download count and the server rows for the online window, and turns a
 * server or a typed count into what the window shows or uses.
 */
#include "marcbatch/online/online_servers.h"

#include "common/db/database.h"
#include "common/db/result_table.h"

namespace folium::marcbatch {

ServerList LoadServerList(db::Database& db, int userId) {
    ServerList list;
    const QVariant count = db.scalar(QStringLiteral("select zrnt from [user] where id=?"), {userId});
    bool numeric = false;
    // A Null or non-numeric value leaves numeric false, and a value outside the 16-bit range is
    // also ignored, so the default of 5 stays.
    const int n = count.isNull() ? 0 : count.toInt(&numeric);
    if (numeric && n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max())
        list.downloadCount = qint16(n);
    const db::ResultTable rows =
        db.select(QStringLiteral("select mc, ip, port, sjk, usr, pass from marc_server order by id"));
    for (int r = 0; r < rows.rowCount(); ++r) {
        cat::Z39Server s;
        s.name = rows.value(r, 0).toString().trimmed();
        s.host = rows.value(r, 1).toString().trimmed();
        // The port is the only value left untrimmed.
        s.port = rows.value(r, 2).toString();
        s.database = rows.value(r, 3).toString().trimmed();
        s.user = rows.value(r, 4).toString().trimmed();
        s.password = rows.value(r, 5).toString().trimmed();
        list.servers.append(s);
    }
    return list;
}

QString ServerEntryText(const cat::Z39Server& server) {
    return server.name + QChar(0x3000) + QLatin1Char('[') + server.database + QLatin1Char(']');
}

qint16 DownloadCount(const QString& typed) {
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    // "000" parses to 0 and "x" fails to parse, so both give 5. "40000" exceeds the 16-bit maximum
    // and also gives 5.
    if (!ok || n <= 0 || n > std::numeric_limits<qint16>::max()) return kDefaultDownloadCount;
    return qint16(n);
}

}  // namespace folium::marcbatch
