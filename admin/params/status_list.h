#pragma once
// The holding-status list (para.gczt): the statuses a copy may be given by
// hand, item k in the k-th row of para (id order), Null after the last item.
// The list never grows past the rows para has.
//
//   readStatusList(db)          the items trimmed, rows without a status skipped
//   saveStatusList(db, asRead, items)   item k into row k as given, Null in the rows after
//
// The save is refused (db::RowChangedError, nothing written) when the list is no
// longer `asRead` (what readStatusList gave the form). A list longer than para
// writes the rows there are and then throws db::DbError (kTooManyStatuses); the
// rows written stay written.

#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::admin {

inline constexpr char kTooManyStatuses[] = "文献状态的项数超过了参数表的行数，第 %1 项及以后的项没有保存";

QStringList readStatusList(db::Database& db);
void saveStatusList(db::Database& db, const QStringList& asRead, const QStringList& items);

}  // namespace folium::admin
