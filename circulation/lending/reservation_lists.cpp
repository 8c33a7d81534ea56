/*
 * Runs one of two reservation queries over a date range, each returning tm, tmh, ssh, dzxm, dzdw
 * and sxrq. The returned list joins the loan history and uses distinct, so a copy that matches
 * several history rows in the range appears once.
 */
#include "reservation_lists.h"

#include "common/db/database.h"

namespace folium::lending {

db::ResultTable reservationList(db::Database& db, ReservationListKind kind, const QDate& start, const QDate& end) {
    // The end date is widened by a day; for example, an end of the 10th binds the 11th.
    const QDate bound = end.addDays(1);
    if (kind == ReservationListKind::Reserved)
        return db.select(QStringLiteral("select a.tm,a.tmh,a.ssh,c.dzxm,c.dzdw,a.sxrq from tsyj a,reader c "
                                        "where c.dzzh=a.dzzh and a.yyrq>=? and a.sxrq<=? order by a.id"),
                         {start, bound});
    return db.select(QStringLiteral("select distinct a.tm,a.tmh,a.ssh,c.dzxm,c.dzdw,a.sxrq from tsyj a,ltjl b,reader c "
                                    "where a.tmh=b.tmh and c.dzzh=a.dzzh and b.hsrq>=? and b.hsrq<=?"),
                     {start, bound});
}

}  // namespace folium::lending
