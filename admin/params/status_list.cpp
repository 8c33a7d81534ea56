#include "status_list.h"

#include "cataloguing/routines/para_lists.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/result_table.h"
#include "common/db/row.h"

namespace folium::admin {

QStringList readStatusList(db::Database& db) { return cat::ReadParaList(db, QStringLiteral("gczt")); }

void saveStatusList(db::Database& db, const QStringList& items) {
    const db::ResultTable ids = db.select(QStringLiteral("select id from para order by id"));
    for (int k = 0; k < items.size(); ++k) {
        if (k >= ids.rowCount()) throw db::DbError(QString::fromUtf8(kTooManyStatuses).arg(k + 1));
        db.execute(QStringLiteral("update para set gczt=? where id=?"), {items[k], ids.row(k).integer(0)});
    }
    if (items.isEmpty())
        db.execute(QStringLiteral("update para set gczt=null"));
    else
        db.execute(QStringLiteral("update para set gczt=null where id>?"), {ids.row(int(items.size()) - 1).integer(0)});
}

}  // namespace folium::admin
