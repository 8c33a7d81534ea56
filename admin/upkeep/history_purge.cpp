/*
 * Lists, deletes one at a time, or deletes by date range the rows of the loan history (ltjl) or
 * the fines (fk), chosen by PurgeTable. The three helpers below turn the enum into the column
 * list, table name and date column that every public function builds its SQL from. The column list
 * always puts id first, which deleteRecord relies on when it splits a row as read.
 */
#include "history_purge.h"

#include "common/db/database.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/guard/whole_catalogue_lock.h"

namespace folium::upkeep {

namespace {

QString columns(PurgeTable table) {
    return table == PurgeTable::Loans ? QStringLiteral("id,tmh,dzzh,jsrq,hsrq")
                                      : QStringLiteral("id,tmh,dzzh,fklb,fkje,fkrq,qkje,jkrq");
}
QString tableName(PurgeTable table) { return table == PurgeTable::Loans ? QStringLiteral("ltjl") : QStringLiteral("fk"); }
QString dateColumn(PurgeTable table) { return table == PurgeTable::Loans ? QStringLiteral("jsrq") : QStringLiteral("fkrq"); }

}  // namespace

db::ResultTable searchRecords(db::Database& db, PurgeTable table, const QDate& from, const QDate& to) {
    return db.select(QStringLiteral("select %1 from %2 where %3>=? and %3<=? order by id")
                         .arg(columns(table), tableName(table), dateColumn(table)),
                     {from, to});
}

bool deleteRecord(db::Database& db, PurgeTable table, const QVariantList& asRead) {
    // asRead is taken in the order searchRecords selected: position 0 is the id, and the rest line
    // up with names.mid(1).
    const QStringList names = columns(table).split(u',');
    const QVariant id = asRead.value(0);
    db::Transaction tx(db);
    // The row is counted inside the transaction before DeleteAsRead runs, so a row that is already
    // gone returns false rather than being reported as changed.
    if (db.scalar(QStringLiteral("select count(*) from %1 where id=?").arg(tableName(table)), {id}).toLongLong() == 0)
        return false;
    db::DeleteAsRead(tableName(table), {QStringLiteral("id")}, {id}).check(names.mid(1), asRead.mid(1)).run(db);
    tx.commit();
    return true;
}

int purgeRange(db::Database& db, PurgeTable table, const QDate& from, const QDate& to) {
    const db::WholeCatalogueLock lock(db, QStringLiteral("清除历史记录"));
    db::Transaction tx(db);
    // Both ends are inclusive. A from later than to matches nothing, so nothing is deleted and 0
    // is returned.
    const int gone = db.execute(
        QStringLiteral("delete from %1 where %2>=? and %2<=?").arg(tableName(table), dateColumn(table)), {from, to});
    lock.commit(tx);
    return gone;
}

}  // namespace folium::upkeep
