/*
 * Supplies the captions and rows of the three purchase lists for one order head, along with the
 * batch and order choices used to pick that head. Lines join heads through kJoin, which matches
 * only a ddph equal to the head id's exact text. Each list returns six columns in the same
 * positions: title, publisher, price, quantity, amount and dgy.
 */
#include "purchase_lists.h"

#include "common/db/database.h"

namespace folium::acq {

namespace {

// The line's head by the exact text of its id, as the reference and an order's
// deletion find it (lines an older version wrote with leading zeros are written as
// their head's id by an upgrade step, order_line_heads.h).
constexpr char kJoin[] = "b.ddph=cast(a.id as varchar(20))";

}  // namespace

QString listCaption(PurchaseList list) {
    switch (list) {
    case PurchaseList::Order: return QStringLiteral("采购清单");
    case PurchaseList::Acceptance: return QStringLiteral("验收清单");
    case PurchaseList::NotArrived: return QStringLiteral("未到清单");
    }
    // A value outside the three enumerators gets an empty caption.
    return {};
}

QString listTitle(const QString& libraryName, PurchaseList list) {
    return libraryName + QStringLiteral("图书") + listCaption(list);
}

QStringList batchNumbers(db::Database& db) {
    // ph<>'' drops both empty and null batches. Each batch is listed once, at its first head's
    // position.
    const db::ResultTable t =
        db.select(QStringLiteral("select ph from tsdd where ph<>'' group by ph order by min(id)"));
    QStringList out;
    for (int i = 0; i < t.rowCount(); ++i) out << t.row(i).text(0);
    return out;
}

QList<OrderChoice> ordersOfBatch(db::Database& db, const QString& ph) {
    const db::ResultTable t =
        db.select(QStringLiteral("select ddbh,id from tsdd where ph=? and ddbh<>'' order by id"), {ph});
    QList<OrderChoice> out;
    for (int i = 0; i < t.rowCount(); ++i) out << OrderChoice{t.row(i).text(0), t.row(i).int32(1)};
    return out;
}

db::ResultTable listRows(db::Database& db, PurchaseList list, int headId) {
    QString columns;
    QString filter;
    switch (list) {
    case PurchaseList::Order:
        columns = QStringLiteral("b.sm,b.cbs,b.jg,b.sl,b.je,b.dgy");
        break;
    case PurchaseList::Acceptance:
        // Example: a line with sl 5 and yssl 2 appears here with quantity 2 and amount jg*2, but
        // not in NotArrived.
        columns = QStringLiteral("b.sm,b.cbs,b.jg,b.yssl,(b.jg*b.yssl) as je,b.dgy");
        filter = QStringLiteral("b.yssl>0 and ");
        break;
    case PurchaseList::NotArrived:
        columns = QStringLiteral("b.sm,b.cbs,b.jg,(b.sl-b.yssl) as sl,(b.jg*(b.sl-b.yssl)) as je,b.dgy");
        // Only lines with nothing accepted are kept, so sl-yssl here always equals sl.
        filter = QStringLiteral("b.yssl=0 and ");
        break;
    }
    return db.select(QStringLiteral("select ") + columns + QStringLiteral(" from tsdd a,yelk b where ") + filter +
                         QLatin1String(kJoin) + QStringLiteral(" and a.id=? order by b.id"),
                     {headId});
}

}  // namespace folium::acq
