#include "common/db/connection/session_start.h"

namespace folium::db {

QString sessionStartOptions(const QStringList& settings) {
    QString options = QStringLiteral("options='-c search_path=") +
                      QString::fromLatin1(kCatalogueSearchPath).remove(QLatin1Char(' ')) + QStringLiteral(" -c role=none");
    // The server takes a blank after a backslash as part of the value ("read
    // committed"); inside the connection string's quotes the backslash is doubled.
    for (QString setting : settings)
        options += QStringLiteral(" -c ") + setting.replace(QLatin1Char(' '), QStringLiteral("\\\\ "));
    return options + QLatin1Char('\'');
}

QStringList ownerSettingsAsNeeded(bool readOnly) {
    return {readOnly ? QStringLiteral("default_transaction_read_only=on") : QStringLiteral("default_transaction_read_only=off"),
            QStringLiteral("statement_timeout=0"),
            QStringLiteral("lock_timeout=0"),
            QStringLiteral("idle_in_transaction_session_timeout=0"),
            QStringLiteral("default_transaction_isolation=read committed"),
            QStringLiteral("check_function_bodies=on"),
            QStringLiteral("standard_conforming_strings=on"),
            QStringLiteral("transform_null_equals=off"),
            QStringLiteral("gin_fuzzy_search_limit=0")};
}

}  // namespace folium::db
