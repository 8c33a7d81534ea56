/*
 * Reads and saves the gczt list of para through the cataloguing list routines. The save runs in a
 * transaction: it reads the column compared against asRead, writes the items, commits, and only
 * then throws for an overlong list.
 */
#include "status_list.h"

#include "cataloguing/routines/para_column.h"
#include "cataloguing/routines/para_lists.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/result_table.h"
#include "common/db/row.h"

namespace folium::admin {

QStringList readStatusList(db::Database& db) { return cat::ReadParaList(db, QStringLiteral("gczt")); }

void saveStatusList(db::Database& db, const QStringList& asRead, const QStringList& items) {
    db::Transaction tx(db);
    const cat::ParaColumn rows = cat::readParaColumnAsRead(db, QStringLiteral("gczt"), asRead, readStatusList);
    cat::writeParaItems(db, rows, items);
    tx.commit();
    // The rows there are stay written.
    if (items.size() > rows.ids.size()) throw db::DbError(QString::fromUtf8(kTooManyStatuses).arg(rows.ids.size() + 1));
}

}  // namespace folium::admin
