#pragma once
// The printed reservation list and returned-reserved list ("打印预约回库清单"):
// the rows of the last query under the title of the list chosen, the date
// range and the print date, with the number of rows.

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::vexa {

std::unique_ptr<report::Report> makeDrp_yjqd();

// Bound to the rows (tm, tmh, ssh, dzxm, dzdw, sxrq); `title` follows the library name.
std::unique_ptr<report::Report> boundReservationList(const db::ResultTable& rows, const QString& libraryName,
                                                     const QString& title, const QString& start, const QString& end,
                                                     const QDate& printed);

}  // namespace folium::vexa
