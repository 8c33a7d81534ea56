#pragma once
// The driver's words of a failed statement or opening: the database's own text
// (without the empty code the driver adds in brackets), else the driver's; what the
// file or the disk refused said in Chinese.

#include <QSqlError>
#include <QString>

namespace folium::db {

QString driverErrorText(const QSqlError& error);

}  // namespace folium::db
