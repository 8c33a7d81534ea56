/*
 * Reads what a reader still holds at the desks and words the refusal to delete him.
 * readerDeskLocks builds the named-lock keys from the card number, which a caller takes before
 * readerHoldings so the answer still holds at commit. readerHoldings gathers the barcodes he has
 * on loan, those he reserved among copies still in scxx, and the larger of his row's arrears and
 * his unpaid fines. holdingsRefusal turns that into one sentence naming only what he holds, in the
 * order loans, arrears, reservations.
 */
#include "common/readercard/reader_holdings.h"

#include "common/db/database.h"
#include "common/db/row.h"

#include <algorithm>

namespace folium::readercard {

namespace {

// Takes column 0 of every row as text, keeping the rows' order.
QStringList texts(const db::ResultTable& t) {
    QStringList values;
    for (int r = 0; r < t.rowCount(); ++r) values << t.value(r, 0).toString();
    return values;
}

// For example, "借书" with {"0000005","0000007"} gives "借书2册（0000005、0000007）".
QString copies(const QString& what, const QStringList& barcodes) {
    return what + QString::number(barcodes.size()) + QStringLiteral("册（") + barcodes.join(QStringLiteral("、")) +
           QStringLiteral("）");
}

}  // namespace

// The prefixes keep the two locks on one card number apart, and the loans' lock comes first, as
// the desks take them.
QStringList readerDeskLocks(const QString& card) {
    return {QStringLiteral("lt.dzzh:") + card, QStringLiteral("reader.qkje:") + card};
}

ReaderHoldings readerHoldings(db::Database& db, const QString& card) {
    ReaderHoldings held;
    held.loans = texts(db.select(QStringLiteral("select tmh from lt where dzzh=? order by tmh"), {card}));
    // A reservation of a copy no longer there (one an older version left) holds nothing:
    // it goes with him.
    held.reservations = texts(db.select(
        QStringLiteral("select tmh from tsyj where dzzh=? and exists (select 1 from scxx where scxx.tmh=tsyj.tmh) "
                       "order by id"),
        {card}));
    // The arrears his row carries, or the fines still owed when the row says less.
    const Money owed = db::moneyValue(db.scalar(QStringLiteral("select qkje from reader where dzzh=?"), {card}));
    // Only fines still above zero are added. For example, a row saying 3.00 with 5.00 unpaid gives
    // arrears of 5.00.
    const Money unpaid =
        db::moneyValue(db.scalar(QStringLiteral("select sum(qkje) from fk where dzzh=? and qkje>0"), {card}));
    held.arrears = std::max(owed, unpaid);
    return held;
}

QString holdingsRefusal(const QString& card, const ReaderHoldings& held) {
    QStringList parts;
    if (!held.loans.isEmpty()) parts << copies(QStringLiteral("借书"), held.loans);
    // Arrears of zero or less are left out, as any() leaves them out.
    if (held.arrears > Money()) parts << QStringLiteral("欠款") + held.arrears.toString() + QStringLiteral("元");
    if (!held.reservations.isEmpty()) parts << copies(QStringLiteral("预约"), held.reservations);
    // With nothing held, parts is empty and the sentence names nothing, so callers check any()
    // first.
    return QStringLiteral("读者[") + card + QStringLiteral("]尚有") + parts.join(QStringLiteral("、")) +
           QStringLiteral("，不能删除！");
}

}  // namespace folium::readercard
