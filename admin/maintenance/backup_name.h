#pragma once
// The file name the backup window proposes, from the workstation's date and time
// as they are written on it (short date "2005-3-8", time "14:07:09").
//
//   proposedBackupName(2005-03-08 14:07:09)  -> "Folium200538140709.bak"

#include <QDateTime>
#include <QString>

namespace folium::admin {

// The text trimmed, then only its decimal digits and Latin letters, in order.
QString cvt_dev(const QString& text);

// The workstation's short date and time texts.
QString shortDateText(const QDate& date);
QString timeText(const QTime& time);

// "Folium" + cvt_dev(short date) + cvt_dev(time) + ".bak".
QString proposedBackupName(const QDateTime& now);

}  // namespace folium::admin
