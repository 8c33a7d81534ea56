/*
 * Fills the in-memory reissue list from the reader table using one of three conditions, and
 * appends a chosen list to dzbz. Each Select function passes a fixed where clause and its bound
 * values to selectRows. selectRows orders the rows by card number and maps columns by position
 * into ReissueRow.
 */
#include "reissue.h"

#include "common/db/database.h"
#include "common/db/dates.h"

namespace folium::readers {

namespace {

QList<ReissueRow> selectRows(db::Database& db, const QString& where, const QVariantList& binds) {
    const db::ResultTable t =
        db.select(QStringLiteral("select dzzh,dzxm,sex,dzlx,yxq from reader where %1 order by dzzh").arg(where), binds);
    QList<ReissueRow> rows;
    for (const QVariantList& r : t.rows)
        rows << ReissueRow{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
                           db::readDate(r.value(4))};
    return rows;
}

}  // namespace

QList<ReissueRow> SelectByStartDate(db::Database& db, const QDate& date) {
    return selectRows(db, QStringLiteral("bzrq=?"), {date});
}

QList<ReissueRow> SelectByCardRange(db::Database& db, const QString& from, const QString& to) {
    // Card numbers compare as text. "0001000" therefore falls between "000100" and "000199", while
    // "000200" does not.
    return selectRows(db, QStringLiteral("dzzh>=? and dzzh<=?"), {from, to});
}

QList<ReissueRow> SelectByStatus(db::Database& db, const QString& status) {
    return selectRows(db, QStringLiteral("zt=?"), {status});
}

void StoreReissued(db::Database& db, const QList<ReissueRow>& rows) {
    db::Transaction tx(db);
    // Commit comes only after every insert, so a failing row keeps the earlier rows from being
    // stored.
    for (const ReissueRow& r : rows)
        db.execute(QStringLiteral("insert into dzbz (dzzh,dzxm,sex,dzlx,yxq) values (?,?,?,?,?)"),
                   {r.dzzh, r.dzxm, r.sex, r.dzlx, r.yxq.isValid() ? QVariant(r.yxq) : QVariant()});
    tx.commit();
}

}  // namespace folium::readers
