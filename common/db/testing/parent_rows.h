#pragma once
// Rows that the references between the tables (schema/table.h) ask a fixture's rows
// to name: a copy names its title, a loan, renewal or reservation its copy and its
// reader. Each is written only when it is not there yet, so a fixture asks for what
// its rows name before writing them:
//
//   db::testing::ensureCopy(db(), "B1", "1");     // title 1 and its copy B1 (馆藏)
//   db::testing::ensureReader(db(), "R1");
//   db().execute("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)", {...});
//
// Throws DbError.

#include "common/db/database.h"

#include <QString>

namespace folium::db::testing {

// A title with control number `kzh` (its title text `title`, or the number itself).
void ensureRecord(Database& db, const QString& kzh, const QString& title = {});
// The copy `tmh` of title `kzh` (made too), status 馆藏; without `kzh` a copy of no title.
void ensureCopy(Database& db, const QString& tmh, const QString& kzh = {});
// A reader with card number `dzzh` (status 有效).
void ensureReader(Database& db, const QString& dzzh);
// The copy and the reader a loan, renewal or reservation of `tmh` by `dzzh` names.
void ensureLoanParents(Database& db, const QString& tmh, const QString& dzzh);

}  // namespace folium::db::testing
