/*
 * Reads the hmcd value of the para row whose id is `which`'s enum value, or nullopt without that
 * row.
 */
#include "common/db/number_lengths.h"

#include "common/db/database.h"

namespace folium::db {

std::optional<QVariant> readNumberLength(Database& db, NumberLength which) {
    const ResultTable t = db.select(QStringLiteral("select hmcd from para where id=?"), {int(which)});
    if (t.rowCount() == 0) return std::nullopt;
    return t.value(0, 0);
}

}  // namespace folium::db
