#include "weeding.h"

#include "circulation/lending/loans.h"
#include "common/db/database.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/whole_catalogue_lock.h"

namespace folium::upkeep {

namespace {

// A copy whose record is gone (one an older version left) is listed too, without a title.
const QString kSelect =
    QStringLiteral("select a.sm,a.zzmc,b.tmh,b.jg,b.rkrq from scxx b left join sm a on a.kzh=b.kzh where ");

// The copy's columns in the order tscc receives them (positions 0 to 7).
const QStringList kCopyColumns = {"tmh", "kzh", "jc", "cz", "zt", "jg", "czy", "rkrq"};

}  // namespace

QStringList weedingStatuses() {
    return {QStringLiteral("丢失"), QStringLiteral("损坏"), QStringLiteral("不外借"), QStringLiteral("注销")};
}

db::ResultTable selectAccessionedBy(db::Database& db, const QDate& lastDay) {
    // rkrq holds a time of day too: "on or before the day" is before the next midnight.
    return db.select(kSelect + QStringLiteral("b.rkrq<? order by b.tmh"), {lastDay.addDays(1)});
}

db::ResultTable selectByBarcodes(db::Database& db, const QString& from, const QString& to) {
    return db.select(kSelect + QStringLiteral("b.tmh>=? and b.tmh<=? order by b.tmh"), {from, to});
}

db::ResultTable selectByStatus(db::Database& db, const QString& status) {
    return db.select(kSelect + QStringLiteral("b.zt=? order by b.tmh"), {status});
}

WeedOutcome weedCopy(db::Database& db, const db::WholeCatalogueLock& lock, const QString& barcode, const QDate& today,
                     const QString& operatorName) {
    db::Transaction tx(db);
    // The lock the desks take to lend, return, renew or reserve the copy.
    db::lockNamed(db, db::copyLoansLock(barcode));
    const db::ResultTable copy =
        db.select(QStringLiteral("select ") + kCopyColumns.join(QLatin1Char(',')) + QStringLiteral(" from scxx where tmh=?"),
                  {barcode});
    if (copy.rowCount() == 0) return WeedOutcome::NotFound;
    // Reservations by readers no longer there (left by an older version) hold nothing.
    const db::ResultTable held = db.select(
        QStringLiteral("select (select count(*) from lt where tmh=?),(select count(*) from tsyj where tmh=? and "
                       "exists (select 1 from reader where reader.dzzh=tsyj.dzzh))"),
        {barcode, barcode});
    // On loan: a loan row in lt (a renewal replaces it), or the status the desk gives a lent copy.
    if (copy.value(0, 4).toString() == lending::kOnLoan || held.value(0, 0).toInt() > 0) return WeedOutcome::OnLoan;
    if (held.value(0, 1).toInt() > 0) return WeedOutcome::Reserved;

    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < kCopyColumns.size(); ++i) {
        if (copy.value(0, i).isNull()) continue;  // the tscc column keeps its default
        columns << kCopyColumns[i];
        marks << QStringLiteral("?");
        values << copy.value(0, i);
    }
    columns << QStringLiteral("tjrq") << QStringLiteral("tjczy");
    marks << QStringLiteral("?") << QStringLiteral("?");
    values << today << operatorName;
    db.execute(QStringLiteral("insert into tscc (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
    // A renewal counter lives as long as its loan; one that outlived it counts nothing.
    db.execute(QStringLiteral("delete from tsxj where tmh=?"), {barcode});
    // The reservations left name readers no longer there: they go with the copy.
    db.execute(QStringLiteral("delete from tsyj where tmh=?"), {barcode});
    db.execute(QStringLiteral("delete from scxx where tmh=?"), {barcode});
    lock.commit(tx);
    return WeedOutcome::Weeded;
}

QString weedingRefusal(const QString& barcode, WeedOutcome outcome) {
    switch (outcome) {
    case WeedOutcome::OnLoan:
        return QStringLiteral("图书[") + barcode + QStringLiteral("]已借出，不能剔旧！");
    case WeedOutcome::Reserved:
        return QStringLiteral("图书[") + barcode + QStringLiteral("]尚有预约，不能剔旧！");
    case WeedOutcome::Weeded:
    case WeedOutcome::NotFound:
        break;
    }
    return {};
}

}  // namespace folium::upkeep
