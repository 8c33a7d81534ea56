#include "cataloguing/routines/para_column.h"

#include "common/db/database.h"
#include "common/db/result_table.h"
#include "common/db/row.h"
#include "common/db/guard/row_as_read.h"

namespace folium::cat {

ParaColumn readParaColumnAsRead(db::Database& db, const QString& column, const QStringList& asRead,
                                const std::function<QStringList(db::Database&)>& readList) {
    // The rows first, the list after: a change landing between the two shows in the
    // list, one landing later is caught when its row is written.
    const db::ResultTable t =
        db.select(QStringLiteral("select id,") + db.dialect().quoteIdentifier(column) + QStringLiteral(" from para order by id"));
    ParaColumn rows{column, {}, {}};
    for (int i = 0; i < t.rowCount(); ++i) {
        rows.ids << t.row(i).integer(0);
        rows.stored << t.row(i).value(1);
    }
    if (readList(db) != asRead) throw db::RowChangedError(QStringLiteral("para"));
    return rows;
}

void writeParaItems(db::Database& db, const ParaColumn& rows, const QStringList& items) {
    for (qsizetype k = 0; k < rows.ids.size(); ++k)
        db::UpdateAsRead(QStringLiteral("para"), {QStringLiteral("id")}, {rows.ids.at(k)})
            .set(rows.column, rows.stored.at(k), k < items.size() ? QVariant(items[k]) : QVariant())
            .run(db);
}

}  // namespace folium::cat
