/*
 * Reads one column of table para, accepted only when checkedIdentifier finds it among gczt, dzlx
 * and dzdw, which lets the name be spliced into the SQL. Rows come in id order; null and empty
 * values are skipped.
 */
#include "para_list.h"

#include "common/db/database.h"
#include "common/db/dialect.h"

namespace folium::circ {

QStringList readParaList(db::Database& db, const QString& column) {
    const QString name = db::checkedIdentifier(column, {QStringLiteral("gczt"), QStringLiteral("dzlx"),
                                                        QStringLiteral("dzdw")},
                                               QStringLiteral("para list"));
    const db::ResultTable t = db.select(QStringLiteral("select %1 from para order by id").arg(name));
    QStringList items;
    for (const QVariantList& row : t.rows) {
        const QString value = row.value(0).toString();
        if (!row.value(0).isNull() && !value.isEmpty()) items << value;
    }
    return items;
}

}  // namespace folium::circ
