#pragma once
// The file name the backup window proposes, from the workstation's date and time
// as they are written on it (short date "2005-3-8", time "14:07:09").
//
//   proposedBackupName(2005-03-08 14:07:09)  -> "Folium200538140709.bak"

#include <QDateTime>
#include <QString>

namespace folium::admin {

// The workstation's short date and time texts.
QString shortDateText(const QDate& date);
QString timeText(const QTime& time);

// "Folium" + Cvt_dev(short date) + Cvt_dev(time) + ".bak" (common/text/cvt_dev.h).
QString proposedBackupName(const QDateTime& now);

}  // namespace folium::admin
