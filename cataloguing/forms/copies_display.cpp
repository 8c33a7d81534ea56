#include "cataloguing/forms/copies_display.h"

#include "common/db/dates.h"
#include "common/db/row.h"

namespace folium::catforms {

QString copyDisplayValue(const QVariant& v, int column) {
    if (v.isNull() || !v.isValid()) return {};
    if (isPriceColumn(column)) {
        // The copies hold whole cents, as the money columns store them.
        try {
            return db::Row({QStringLiteral("jg")}, {v}).money(0).toString();
        } catch (const db::ValueError&) {
            return v.toString();
        }
    }
    if (column == 7) return db::dateText(db::readDate(v));
    return v.toString();
}

}  // namespace folium::catforms
