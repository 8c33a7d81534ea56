/*
 * Reads a number length from para's hmcd and turns it into the qint16 the programs use. It falls
 * back to 7 only for a missing row.
 */
#include "common/db/rows/number_lengths.h"

#include "common/db/database.h"

namespace folium::db {

std::optional<QVariant> readNumberLength(Database& db, NumberLength which) {
    const ResultTable t = db.select(QStringLiteral("select hmcd from public.para where id=?"), {int(which)});
    if (t.rowCount() == 0) return std::nullopt;
    return t.value(0, 0);
}

qint16 numberLength(Database& db, NumberLength which) {
    const std::optional<QVariant> stored = readNumberLength(db, which);
    if (!stored) return kDefaultNumberLength;
    bool ok = false;
    const int value = stored->toString().trimmed().toInt(&ok);
    // Surrounding spaces are allowed, so " 8 " gives 8. "40000" is outside the qint16 range and
    // throws.
    if (stored->isNull() || !ok || value < -32768 || value > 32767)
        throw DbError(QStringLiteral("para.hmcd: 类型不匹配"));
    return qint16(value);
}

}  // namespace folium::db
