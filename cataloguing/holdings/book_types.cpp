/*
 * Maintains the tsdy book-type table. It lists the types in use and the copies of one type, copies
 * scxx rows into tsdy under a chosen type, and deletes a type row only while it still holds the
 * type the user saw. Each barcode is saved in its own transaction under one named lock, so its
 * existence check and its insert cannot interleave with another saver. definedList normalises the
 * price and date columns of any five-column copy list.
 */
#include "cataloguing/holdings/book_types.h"

#include "common/db/database.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/dates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/row.h"

namespace folium::holdings {

namespace {

// Every save takes this same name, so saves of different barcodes also wait for one another.
const QString kTypeLock = QStringLiteral("tsdy.tmh");

}  // namespace

QStringList storedTypes(db::Database& db) {
    QStringList types;
    // Null types are left out, and the grouping returns each type once.
    const db::ResultTable t =
        db.select(QStringLiteral("select lb from tsdy where lb is not null group by lb order by lb collate pinyin"));
    for (const QVariantList& row : t.rows) types << row.value(0).toString();
    return types;
}

db::ResultTable definedList(const db::ResultTable& copies) {
    db::ResultTable t;
    t.columns = {QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("tmh"), QStringLiteral("jg"),
                 QStringLiteral("rkrq")};
    // Input columns are read by position as sm, zzmc, tmh, jg and rkrq; jg becomes whole cents, so
    // 22.50 gives 2250, and a Null price or an unreadable date stays Null.
    for (const QVariantList& r : copies.rows) {
        const QVariant jg = r.value(3).isNull() ? QVariant(QMetaType::fromType<qlonglong>())
                                                : QVariant(qlonglong(db::moneyValue(r.value(3)).cents()));
        const QDate rkrq = db::readDate(r.value(4));
        t.rows << QVariantList{r.value(0), r.value(1), r.value(2), jg,
                               rkrq.isValid() ? QVariant(rkrq) : QVariant(QMetaType::fromType<QDate>())};
    }
    return t;
}

db::ResultTable copiesOfType(db::Database& db, const QString& type) {
    // A row whose record is gone (one an older version left) is listed too, without a
    // title, so that it can be deleted.
    return definedList(db.select(QStringLiteral("select a.sm, a.zzmc, b.tmh, b.jg, b.rkrq from tsdy b "
                                                "left join sm a on a.kzh = b.kzh where b.lb = ? order by b.tmh"),
                                 {type}));
}

TypeSave saveType(db::Database& db, const QStringList& barcodes, const QString& type, const QString& operatorName) {
    TypeSave saved;
    for (const QString& barcode : barcodes) {
        // The lock is taken after the transaction begins, so it covers both the check below and
        // the insert.
        db::Transaction tx(db);
        db::lockNamed(db, kTypeLock);
        const db::ResultTable held = db.select(QStringLiteral("select lb from tsdy where tmh = ?"), {barcode});
        if (held.rowCount() > 0) {
            const QString kept = held.value(0, 0).toString();
            // A barcode that already holds the same type is skipped silently and not counted in
            // written; a different type is reported once for each barcode and type pair.
            if (kept != type && !saved.keptOther.contains(KeptType{barcode, kept}))
                saved.keptOther << KeptType{barcode, kept};
            continue;
        }
        const db::ResultTable copy = db.select(
            QStringLiteral("select tmh, kzh, jc, cz, zt, jg, rkrq from scxx where tmh = ?"), {barcode});
        // This barcode's transaction is not committed, while the barcodes before it have already
        // been committed.
        if (copy.rowCount() == 0) throw db::DbError(QString::fromUtf8(kCopyGone).arg(barcode));
        const QVariantList& c = copy.rows[0];
        // An entry date that cannot be read is written as Null, and the price is passed through
        // moneyValue.
        const QDateTime rkrq = db::readDateTime(c[6]);
        db.execute(QStringLiteral("insert into tsdy (tmh, kzh, jc, cz, zt, jg, rkrq, lb, czy) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {c[0], c[1], c[2], c[3], c[4],
                    c[5].isNull() ? QVariant() : QVariant::fromValue(db::moneyValue(c[5])),
                    rkrq.isValid() ? QVariant(rkrq) : QVariant(), type, operatorName});
        tx.commit();
        ++saved.written;
    }
    return saved;
}

void removeType(db::Database& db, const QString& barcode, const QString& shownType) {
    // The row is matched by tmh, and lb must still equal shownType when the delete runs.
    db::DeleteAsRead(QStringLiteral("tsdy"), {QStringLiteral("tmh")}, {barcode}).check(QStringLiteral("lb"), shownType).run(db);
}

}  // namespace folium::holdings
