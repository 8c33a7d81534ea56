/*
 * Reads and writes order heads (tsdd) and order lines (yelk). A line belongs to a head when its
 * ddph equals the head id as decimal text. Updates and deletes go through the as-read guards, so a
 * row changed by another workstation raises RowChangedError instead of being overwritten.
 * deleteHead and insertLine both take the head's lock inside a transaction, which keeps the line
 * count and the delete consistent. New ids come from insertReturningId, which branches on the
 * database kind.
 */
#include "orders.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/row_as_read.h"

namespace folium::acq {

namespace {

// The column order must match the indices read in headFromRow, with id last at index 8.
const QString kHeadColumns = QStringLiteral("ph,ddbh,gys,lxr,dh,dgrq,dhrq,cgy,id");

OrderHead headFromRow(const db::Row& r) {
    OrderHead h;
    h.ph = r.text(0);
    h.ddbh = r.text(1);
    h.gys = r.text(2);
    h.lxr = r.text(3);
    h.dh = r.text(4);
    h.dgrq = r.date(5);
    h.dhrq = r.date(6);
    h.cgy = r.text(7);
    h.id = r.int32(8);
    return h;
}

QList<OrderHead> headsOf(const db::ResultTable& t) {
    QList<OrderHead> heads;
    for (int i = 0; i < t.rowCount(); ++i) heads << headFromRow(t.row(i));
    return heads;
}

// A quantity the form relies on holding a number; an empty one reads as 0.
qint16 quantity(const db::Row& r, int column) { return r.isNull(column) ? qint16(0) : r.int16(column); }

// An unset QDate is bound as SQL null, both when writing and when comparing as read.
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Runs an insert and returns the id the database gave the new row.
int insertReturningId(db::Database& db, const QString& sql, const QVariantList& binds) {
    // PostgreSQL returns the id through "returning id", which must yield exactly one row. Other
    // kinds rely on the driver's lastInsertId.
    if (db.kind() == db::Kind::PostgreSQL) {
        const db::ResultTable t = db.writeReturning(sql + QStringLiteral(" returning id"), binds);
        if (t.rowCount() != 1) throw db::DbError(QStringLiteral("新行没有得到编号"), sql);
        return t.rows[0][0].toInt();
    }
    QSqlQuery q = db.exec(sql, binds);
    return q.lastInsertId().toInt();
}

// The columns a line's save writes, in the order of lineValues().
const QStringList kLineColumns = {QStringLiteral("ddph"), QStringLiteral("sm"),  QStringLiteral("zzmc"),
                                  QStringLiteral("isbn"), QStringLiteral("cbs"), QStringLiteral("wxlx"),
                                  QStringLiteral("yz"),   QStringLiteral("jg"),  QStringLiteral("sl"),
                                  QStringLiteral("je")};

// yssl and id are absent, so an insert leaves yssl to the column default and updates never write
// it.
QVariantList lineValues(const OrderLine& l) {
    return {l.ddph, l.sm, l.zzmc, l.isbn, l.cbs, l.wxlx, l.yz, l.jg.toDbValue(), l.sl, l.je.toDbValue()};
}

}  // namespace

QList<OrderHead> readHeads(db::Database& db) {
    return headsOf(db.select(QStringLiteral("select ") + kHeadColumns + QStringLiteral(" from tsdd order by id")));
}

QList<OrderHead> readHeadsAndGone(db::Database& db) {
    QList<OrderHead> heads = readHeads(db);
    // The match is on text, so a line with ddph "012" counts as gone even while head 12 exists.
    const db::ResultTable gone = db.select(
        QStringLiteral("select distinct ddph from yelk where ddph is not null and not exists "
                       "(select 1 from tsdd where cast(tsdd.id as varchar(20))=yelk.ddph) order by ddph"));
    for (int i = 0; i < gone.rowCount(); ++i) {
        OrderHead h;
        // An empty text stays a text, not Null, when the lines are looked for by it.
        const QString key = gone.value(i, 0).toString();
        h.goneKey = key.isNull() ? QStringLiteral("") : key;
        heads << h;
    }
    return heads;
}

QList<OrderHead> readHeadsWithLines(db::Database& db) {
    // Heads whose id text appears in no line's ddph are left out.
    return headsOf(db.select(QStringLiteral("select ") + kHeadColumns +
                             QStringLiteral(" from tsdd where cast(id as varchar(20)) in (select ddph from yelk)"
                                            " order by id")));
}

int insertHead(db::Database& db, const OrderHead& h) {
    return insertReturningId(
        db, QStringLiteral("insert into tsdd (ph,ddbh,gys,lxr,dh,dgrq,dhrq,cgy) values (?,?,?,?,?,?,?,?)"),
        {h.ph, h.ddbh, h.gys, h.lxr, h.dh, dateValue(h.dgrq), dateValue(h.dhrq), h.cgy});
}

void updateHead(db::Database& db, const OrderHead& asRead, const OrderHead& h) {
    // The row is found by h.id; asRead supplies only the values compared against the stored row.
    db::UpdateAsRead(QStringLiteral("tsdd"), {QStringLiteral("id")}, {h.id})
        .set(QStringLiteral("ph"), asRead.ph, h.ph)
        .set(QStringLiteral("ddbh"), asRead.ddbh, h.ddbh)
        .set(QStringLiteral("gys"), asRead.gys, h.gys)
        .set(QStringLiteral("lxr"), asRead.lxr, h.lxr)
        .set(QStringLiteral("dh"), asRead.dh, h.dh)
        .set(QStringLiteral("dgrq"), dateValue(asRead.dgrq), dateValue(h.dgrq))
        .set(QStringLiteral("dhrq"), dateValue(asRead.dhrq), dateValue(h.dhrq))
        .set(QStringLiteral("cgy"), asRead.cgy, h.cgy)
        .run(db);
}

bool deleteHead(db::Database& db, const OrderHead& asRead) {
    // commit is reached only on the path that deletes. Returning false or throwing leaves the
    // transaction uncommitted.
    db::Transaction tx(db);
    // The head row stays locked to the end: a line is added only under its head's
    // lock (insertLine), so none comes between the count and the delete.
    db::CompareAsRead(QStringLiteral("tsdd"), {QStringLiteral("id")}, {asRead.id})
        .check(QStringLiteral("ph"), asRead.ph)
        .check(QStringLiteral("ddbh"), asRead.ddbh)
        .check(QStringLiteral("gys"), asRead.gys)
        .check(QStringLiteral("lxr"), asRead.lxr)
        .check(QStringLiteral("dh"), asRead.dh)
        .check(QStringLiteral("dgrq"), dateValue(asRead.dgrq))
        .check(QStringLiteral("dhrq"), dateValue(asRead.dhrq))
        .check(QStringLiteral("cgy"), asRead.cgy)
        .run(db);
    // Lines are counted by the exact decimal text, so a line carrying "012" does not hold head 12
    // back.
    if (db.scalar(QStringLiteral("select count(*) from yelk where ddph=?"), {headKey(asRead.id)}).toInt() > 0)
        return false;
    db.execute(QStringLiteral("delete from tsdd where id=?"), {asRead.id});
    tx.commit();
    return true;
}

QList<OrderLine> readLines(db::Database& db, const QString& ddph) {
    const db::ResultTable t = db.select(
        QStringLiteral("select ddph,sm,zzmc,isbn,cbs,wxlx,yz,jg,sl,je,yssl,id from yelk where ddph=? order by id"),
        {ddph});
    QList<OrderLine> lines;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        OrderLine l;
        l.ddph = r.text(0);
        l.sm = r.text(1);
        l.zzmc = r.text(2);
        l.isbn = r.text(3);
        l.cbs = r.text(4);
        l.wxlx = r.text(5);
        l.yz = r.text(6);
        l.jg = db::moneyValue(r.value(7));
        // A null sl or yssl reads as 0 rather than failing the conversion.
        l.sl = quantity(r, 8);
        l.je = db::moneyValue(r.value(9));
        l.yssl = quantity(r, 10);
        l.id = r.int32(11);
        lines << l;
    }
    return lines;
}

int insertLine(db::Database& db, const OrderLine& l) {
    db::Transaction tx(db);
    // Under its head's lock, while the head is there (deleteHead counts the lines under it).
    bool number = false;
    const int headId = l.ddph.toInt(&number);
    // The lock is taken only when ddph is exactly a head id's text ("12" passes; "012", "" or "x"
    // skip straight to the insert). A head with no row then throws before anything is written.
    if (number && headKey(headId) == l.ddph &&
        db.select(QStringLiteral("select id from tsdd where id=?") + db.dialect().forUpdate(), {headId}).rowCount() == 0)
        throw db::RowChangedError(QStringLiteral("tsdd"));
    int id = 0;
    try {
        id = insertReturningId(
            db, QStringLiteral("insert into yelk (ddph,sm,zzmc,isbn,cbs,wxlx,yz,jg,sl,je) values (?,?,?,?,?,?,?,?,?,?)"),
            lineValues(l));
    } catch (const db::DbError& e) {
        // A line naming no head is refused by the database: the head is gone.
        if (db::isReferenceRefusal(e)) throw db::RowChangedError(QStringLiteral("tsdd"));
        throw;
    }
    tx.commit();
    return id;
}

void updateLine(db::Database& db, const OrderLine& asRead, const OrderLine& l) {
    db::UpdateAsRead(QStringLiteral("yelk"), {QStringLiteral("id")}, {l.id})
        .set(kLineColumns, lineValues(asRead), lineValues(l))
        .run(db);
}

void deleteLine(db::Database& db, const OrderLine& asRead) {
    db::Transaction tx(db);
    // yssl is compared here although updateLine leaves it out, so an acceptance since the read
    // blocks the delete.
    db::CompareAsRead(QStringLiteral("yelk"), {QStringLiteral("id")}, {asRead.id})
        .check(kLineColumns, lineValues(asRead))
        .check(QStringLiteral("yssl"), asRead.yssl)
        .run(db);
    db.execute(QStringLiteral("delete from yelk where id=?"), {asRead.id});
    tx.commit();
}

SupplierLists supplierLists(db::Database& db) {
    // Each distinct triple appears once, placed at its earliest head's id.
    const db::ResultTable t =
        db.select(QStringLiteral("select gys,lxr,dh from tsdd group by gys,lxr,dh order by min(id)"));
    SupplierLists lists;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        // Each list drops its own empty values independently, so the three lists can differ in
        // length.
        if (!r.text(0).isEmpty()) lists.suppliers << r.text(0);
        if (!r.text(1).isEmpty()) lists.contacts << r.text(1);
        if (!r.text(2).isEmpty()) lists.phones << r.text(2);
    }
    return lists;
}

}  // namespace folium::acq
