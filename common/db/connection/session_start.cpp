#include "common/db/connection/session_start.h"

namespace folium::db {

QString sessionStartOptions(const QStringList& settings) {
    QString options = QStringLiteral("options='-c search_path=") +
                      QString::fromLatin1(kCatalogueSearchPath).remove(QLatin1Char(' ')) + QStringLiteral(" -c role=none");
    for (const QString& setting : settings) options += QStringLiteral(" -c ") + setting;
    return options + QLatin1Char('\'');
}

}  // namespace folium::db
