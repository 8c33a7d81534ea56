#include "history_purge.h"

#include "common/db/database.h"
#include "common/db/named_lock.h"
#include "common/db/row.h"
#include "common/db/whole_catalogue_lock.h"
#include "common/money/money.h"

#include <QMap>

namespace folium::upkeep {

namespace {

QString columns(PurgeTable table) {
    return table == PurgeTable::Loans ? QStringLiteral("id,tmh,dzzh,jsrq,hsrq")
                                      : QStringLiteral("id,tmh,dzzh,fklb,fkje,fkrq,qkje,jkrq");
}
QString tableName(PurgeTable table) { return table == PurgeTable::Loans ? QStringLiteral("ltjl") : QStringLiteral("fk"); }
QString dateColumn(PurgeTable table) { return table == PurgeTable::Loans ? QStringLiteral("jsrq") : QStringLiteral("fkrq"); }

// Lowers the reader's arrears by what deleted fine rows still owed: 停用 while
// something is owed, 有效 again (from 停用 only) once nothing is.
void lowerArrears(db::Database& db, const QString& card, Money deleted) {
    if (deleted <= Money()) return;
    db::lockNamed(db, QStringLiteral("reader.qkje:") + card);
    const db::ResultTable t = db.select(QStringLiteral("select qkje,zt from reader where dzzh=?"), {card});
    if (t.rowCount() == 0) return;
    const Money owed = db::moneyValue(t.value(0, 0));
    Money after = owed - deleted;
    if (after < Money()) after = Money();
    const QString status = t.row(0).text(1);
    QString newStatus = status;
    if (after > Money()) newStatus = QStringLiteral("停用");
    else if (status == QStringLiteral("停用")) newStatus = QStringLiteral("有效");
    db.execute(QStringLiteral("update reader set qkje=?,zt=? where dzzh=?"), {after.toDbValue(), newStatus, card});
}

// What the fine rows chosen by `where` still owe, by card; the readers' arrears
// locked first, so that no payment at a desk changes them meanwhile.
QMap<QString, Money> owedByCard(db::Database& db, const QString& where, const QVariantList& binds) {
    const db::ResultTable cards =
        db.select(QStringLiteral("select distinct dzzh from fk where ") + where + QStringLiteral(" order by dzzh"), binds);
    for (int r = 0; r < cards.rowCount(); ++r)
        if (!cards.value(r, 0).isNull()) db::lockNamed(db, QStringLiteral("reader.qkje:") + cards.row(r).text(0));
    QMap<QString, Money> owed;
    const db::ResultTable t = db.select(QStringLiteral("select dzzh,qkje from fk where ") + where + QStringLiteral(" order by id"), binds);
    for (int r = 0; r < t.rowCount(); ++r) {
        const Money m = db::moneyValue(t.value(r, 1));
        if (m > Money()) owed[t.row(r).text(0)] += m;
    }
    return owed;
}

}  // namespace

db::ResultTable searchRecords(db::Database& db, PurgeTable table, const QDate& from, const QDate& to) {
    return db.select(QStringLiteral("select %1 from %2 where %3>=? and %3<=? order by id")
                         .arg(columns(table), tableName(table), dateColumn(table)),
                     {from, to});
}

bool deleteRecord(db::Database& db, PurgeTable table, qint64 id) {
    db::Transaction tx(db);
    QMap<QString, Money> owed;
    if (table == PurgeTable::Fines) owed = owedByCard(db, QStringLiteral("id=?"), {id});
    const int gone = db.execute(QStringLiteral("delete from %1 where id=?").arg(tableName(table)), {id});
    if (gone > 0)
        for (auto it = owed.begin(); it != owed.end(); ++it) lowerArrears(db, it.key(), it.value());
    tx.commit();
    return gone > 0;
}

int purgeRange(db::Database& db, PurgeTable table, const QDate& from, const QDate& to) {
    const db::WholeCatalogueLock lock(db, QStringLiteral("清除历史记录"));
    db::Transaction tx(db);
    const QString where = QStringLiteral("%1>=? and %1<=?").arg(dateColumn(table));
    QMap<QString, Money> owed;
    if (table == PurgeTable::Fines) owed = owedByCard(db, where, {from, to});
    const int gone = db.execute(QStringLiteral("delete from %1 where ").arg(tableName(table)) + where, {from, to});
    for (auto it = owed.begin(); it != owed.end(); ++it) lowerArrears(db, it.key(), it.value());
    tx.commit();
    return gone;
}

}  // namespace folium::upkeep
