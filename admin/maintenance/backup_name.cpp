#include "admin/maintenance/backup_name.h"

namespace folium::admin {

QString cvt_dev(const QString& text) {
    QString out;
    for (const QChar c : text.trimmed())
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) out += c;
    return out;
}

QString shortDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-M-d")); }

QString timeText(const QTime& time) { return time.toString(QStringLiteral("H:mm:ss")); }

QString proposedBackupName(const QDateTime& now) {
    return QStringLiteral("Folium") + cvt_dev(shortDateText(now.date())) + cvt_dev(timeText(now.time())) +
           QStringLiteral(".bak");
}

}  // namespace folium::admin
