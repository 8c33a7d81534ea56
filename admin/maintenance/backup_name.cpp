/*
 * Builds the backup file name from the local date as "yyyy-M-d" and the time as "H:mm:ss", both
 * without leading zeros on month, day or hour. Each text is passed through text::Cvt_dev and
 * joined between "Folium" and ".bak".
 */
#include "admin/maintenance/backup_name.h"

#include "common/text/cvt_dev.h"

namespace folium::admin {

QString shortDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-M-d")); }

QString timeText(const QTime& time) { return time.toString(QStringLiteral("H:mm:ss")); }

QString proposedBackupName(const QDateTime& now) {
    return QStringLiteral("Folium") + text::Cvt_dev(shortDateText(now.date())) + text::Cvt_dev(timeText(now.time())) +
           QStringLiteral(".bak");
}

}  // namespace folium::admin
