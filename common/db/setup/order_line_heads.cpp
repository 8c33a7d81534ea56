/*
 * Rewrites each order line's zero-padded head reference as its head's exact id, but only when that
 * head exists in tsdd.
 */
#include "common/db/setup/order_line_heads.h"

namespace folium::db {

int writeLineHeadsAsIds(Database& db) {
    return db.execute(QStringLiteral("update yelk set ddph = ltrim(ddph, '0') where ddph like '0%' and exists "
                                     "(select 1 from tsdd where cast(tsdd.id as varchar(20)) = ltrim(yelk.ddph, '0'))"));
}

}  // namespace folium::db
