#pragma once
// One list of table para (one value per row, rows in id order): the non-empty
// values, as stored. Used for the copy statuses (gczt), reader types (dzlx) and
// reader units (dzdw). Throws db::DbError for another column or a failing read.

#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::circ {

QStringList readParaList(db::Database& db, const QString& column);

}  // namespace folium::circ
