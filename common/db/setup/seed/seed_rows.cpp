/*
 * Prepares one insert per call, with the table and column names quoted and a "?" mark per column,
 * then binds and runs each row. A row's length is checked before it is bound.
 */
#include "common/db/setup/seed/seed_rows.h"

#include "common/db/db_error.h"

namespace folium::db::seed {

void insertRows(Database& db, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) {
    QStringList names, marks;
    for (const QString& c : columns) {
        names << quotedPlainName(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(quotedPlainName(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery query = db.prepare(sql);
    for (const QVariantList& row : rows) {
        // A row of the wrong length throws before binding; rows already run stay unless the
        // caller's transaction rolls back.
        if (row.size() != columns.size())
            throw DbError(QStringLiteral("seed row for %1 has %2 values for %3 columns")
                              .arg(table).arg(row.size()).arg(columns.size()),
                          sql);
        Database::bind(query, row);
        db.run(query);
    }
}

}  // namespace folium::db::seed
