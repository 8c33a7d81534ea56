#include "common/db/driver_words.h"

#include "common/platform/system_reason.h"

namespace folium::db {

QString driverErrorText(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    // The driver adds the server's error code in brackets, empty ones too.
    if (text.endsWith(QLatin1String("()"))) text.chop(2);
    text = text.trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    if (text.isEmpty()) text = QStringLiteral("数据库没有说明原因");
    // What the file or the disk refused (SQLite's words, a file the server could
    // not open) said in Chinese.
    return platform::systemReason(text);
}

}  // namespace folium::db
