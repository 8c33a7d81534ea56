#pragma once
// The rows of the two printed lists.
//
// Not arrived: every issue whose year lies between the years of `from` and `to`
// (whole years) and whose arrived copies are below the expected ones, once for
// each subscriber of its periodical; fields bkmc, yfdh, dhxm, qs, ydsl, sdsl,
// sxsl (the missing copies), by periodical name.
//
// Subscriptions: the subscriptions dated from `from` to `to` (both days
// included), one row per periodical (code, name, unit price), subscriber name
// and issue count; fields yfdh, bkmc, dq (issues), ds (the largest copies of the
// group), dhxm, dj (unit price, cents), je (the summed amounts, cents).

#include "common/db/result_table.h"

#include <QDate>

namespace folium::db {
class Database;
}

namespace folium::periodicals {

db::ResultTable notArrivedRows(db::Database& db, const QDate& from, const QDate& to);
db::ResultTable subscriptionRows(db::Database& db, const QDate& from, const QDate& to);

}  // namespace folium::periodicals
