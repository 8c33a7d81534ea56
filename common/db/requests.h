#pragma once
// What this thread's connections have sent to their databases: each statement run,
// each statement prepared, each begin, commit and rollback (on PostgreSQL one round
// trip each; freeing a statement that was not kept is not counted). For measuring
// how many round trips a step takes:
//
//   const qint64 before = db::requestsSent();
//   lendCopy(db, ...);
//   const qint64 roundTrips = db::requestsSent() - before;

#include <QtGlobal>

namespace folium::db {

qint64 requestsSent();

}  // namespace folium::db
