#pragma once
// The reservation list (reservations made from the start date on that expire
// by the day after the end date) and the returned-reserved list (reserved
// copies whose return, in the loan history, falls in the range, with the
// reserving reader). Six columns: tm, tmh, ssh, dzxm, dzdw, sxrq. The end
// date is taken whole: the bound is the start of the next day.
//
//   if (start > end) refuse kBadDateRange;
//   db::ResultTable rows = reservationList(db, ReservationListKind::Reserved, start, end);

#include "common/db/result_table.h"

#include <QDate>

namespace folium::db {
class Database;
}

namespace folium::lending {

inline const QString kBadDateRange = QStringLiteral("日期范围设置错误!");

enum class ReservationListKind { Reserved, Returned };

db::ResultTable reservationList(db::Database& db, ReservationListKind kind, const QDate& start, const QDate& end);

}  // namespace folium::lending
