#pragma once
// Control numbers of the catalogue (sm.kzh, held as text).
//
//   GetControlNo(db, s) -> Outcome<QString>
//       the largest control number + 1 ("1" on an empty catalogue); also s.curKzh.
//       A number that a copy, a book type or a weeded copy still names (its record
//       gone) counts as taken: the new record never takes over their rows
//       (db::largestNamedControlNumber).
//       Numbers are 32-bit: when the largest is 2147483647 there is no next one,
//       and the reason names the row holding it (the record's title, or the copy's,
//       weeded copy's or book type's barcode) for staff to renumber it.
//       "0" stands for no number, with the notice "取书目控制号错误：" + reason
//       (such as a kzh that is no number, or one too big for 32 bits).
//
// Call it inside the transaction that saves the record (db::Transaction), just
// before the sm row is inserted: there it takes the named lock kControlNumberLock
// first (db/named_lock.h), so two workstations saving at once are served one after
// the other and cannot draw the same number; the unique key on sm.kzh backs this
// up. A wait for the lock that runs out is reported like any other error:
// "取书目控制号错误：" + the lock-wait message.

#include "cataloguing/routines/catalogue_session.h"
#include "common/notice/notice.h"

namespace folium::db {
class Database;
}

namespace folium::cat {

// The name of the lock every writer of a new control number takes.
inline constexpr char kControlNumberLock[] = "sm.kzh";

Outcome<QString> GetControlNo(db::Database& db, CatalogueSession& session);

}  // namespace folium::cat
