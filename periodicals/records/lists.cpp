/*
 * Runs the two SQL queries behind the printed lists and returns their result tables, with the date
 * range passed as bound parameters.
 */
#include "lists.h"

#include "common/db/database.h"

namespace folium::periodicals {

db::ResultTable notArrivedRows(db::Database& db, const QDate& from, const QDate& to) {
    // Joining through qkdh repeats each short issue once per subscriber, and only the years of the
    // dates are bound, so the day and month of `from` and `to` do not matter.
    return db.select(QStringLiteral("select a.bkmc,a.yfdh,b.dhxm,c.qs,c.ydsl,c.sdsl,(c.ydsl-c.sdsl) as sxsl "
                                    "from qkml a,qkdh b,ddgl c where a.id=b.qkbh and c.qkbh=a.id and c.sdsl<c.ydsl "
                                    "and c.nf>=? and c.nf<=? "
                                    "order by a.bkmc collate pinyin,a.id,b.id,c.nf,c.qs"),
                     {from.year(), to.year()});
}

db::ResultTable subscriptionRows(db::Database& db, const QDate& from, const QDate& to) {
    // dyqs is part of the grouping, so one name with two different issue counts gives two rows;
    // for two 12-issue rows with copies 2 and 3, ds is 3 and je is their sum.
    return db.select(QStringLiteral("select a.yfdh,a.bkmc,b.dyqs as dq,max(b.dysl) as ds,b.dhxm,a.dj,sum(b.je) as je "
                                    "from qkml a,qkdh b where b.qkbh=a.id and b.dysj>=? and b.dysj<=? "
                                    "group by a.yfdh,a.bkmc,b.dhxm,b.dyqs,a.dj "
                                    "order by a.bkmc collate pinyin,a.yfdh,b.dhxm collate pinyin,b.dyqs,a.dj"),
                     {from, to});
}

}  // namespace folium::periodicals
