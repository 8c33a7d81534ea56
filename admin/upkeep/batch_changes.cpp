/*
 * Runs the batch changes of copies (scxx) and readers (reader). Each change takes the
 * WholeCatalogueLock named 数据批修改, opens a Transaction, does its work and commits through the lock,
 * so the lock is held until the work is stored. Single-statement updates go through underTheLock.
 * The unit change and the reader deletion loop over selected rows inside one lock and transaction.
 * The message builders turn the counts into the window's text.
 */
#include "batch_changes.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/named_lock.h"
#include "common/db/row.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/readercard/reader_holdings.h"

namespace folium::upkeep {

namespace {

const QString kBatchChange = QStringLiteral("数据批修改");

// One change of many rows, stored whole while the whole-catalogue lock is held.
int underTheLock(db::Database& db, const QString& statement, const QVariantList& binds) {
    // The lock is taken before the transaction opens, and lock.commit(tx) is what stores the
    // change.
    const db::WholeCatalogueLock lock(db, kBatchChange);
    db::Transaction tx(db);
    const int changed = db.execute(statement, binds);
    lock.commit(tx);
    return changed;
}

}  // namespace

int changeCopyStatus(db::Database& db, const QString& oldStatus, const QString& newStatus) {
    // Returns 0 before taking the lock, so an empty old status never touches the table.
    if (oldStatus.isEmpty()) return 0;
    return underTheLock(db, QStringLiteral("update scxx set zt=? where zt=?"), {newStatus, oldStatus});
}

std::optional<RangeRefusal> checkBarcodeRange(const QString& start, const QString& end) {
    if (start.isEmpty() || end.isEmpty()) return RangeRefusal{QStringLiteral("图书条码号输入错误!"), RangeField::Start};
    // Start and end are compared as text, not numbers: "100" > "0000200" because '1' > '0', so
    // that pair is refused with focus on End.
    if (start > end) return RangeRefusal{QStringLiteral("图书条码号输入错误:结束号码大于起始号码!"), RangeField::End};
    return std::nullopt;
}

int changeLocationByRange(db::Database& db, const QString& newLocation, const QString& start, const QString& end) {
    // Inclusive at both ends; tmh is compared by the database, so as text.
    return underTheLock(db, QStringLiteral("update scxx set cz=? where tmh>=? and tmh<=?"), {newLocation, start, end});
}

int changeLocation(db::Database& db, const QString& oldLocation, const QString& newLocation) {
    return underTheLock(db, QStringLiteral("update scxx set cz=? where cz=?"), {newLocation, oldLocation});
}

QString copiesChangedMessage(CopyChange change, int changed) {
    const QString what = change == CopyChange::Status ? QStringLiteral("图书状态") : QStringLiteral("馆藏地址");
    // A zero or negative count gives the no-match text, which claims no success.
    if (changed <= 0) return QStringLiteral("没有符合条件的图书，") + what + QStringLiteral("未修改!");
    return what + QStringLiteral("修改成功!共修改[%1]册图书。").arg(changed);
}

QString replaceFirst(const QString& unit, const QString& oldText, const QString& newText) {
    // An empty old text counts as not found; without that check, indexOf would find it at 0 and
    // prefix newText. Example: replaceFirst("一年级一班", "一", "二") finds "一" at 0 and returns "二年级一班".
    const qsizetype at = oldText.isEmpty() ? -1 : unit.indexOf(oldText);
    if (at < 0) return unit;
    return unit.left(at) + newText + unit.mid(at + oldText.size());
}

int changeReaderUnit(db::Database& db, const QString& oldText, const QString& newText) {
    const db::WholeCatalogueLock lock(db, kBatchChange);
    if (oldText.isEmpty()) return 0;
    db::Transaction tx(db);
    // The LIKE only narrows the candidates; replaceFirst decides each row's new unit.
    const db::ResultTable rows = db.select(
        QStringLiteral("select dzzh,dzdw from reader where dzdw like ? escape '\\' order by dzzh"),
        {db::likeLiteral(oldText, true)});
    int changed = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString unit = rows.row(r).text(1);
        const QString replaced = replaceFirst(unit, oldText, newText);
        // Rows whose text comes back unchanged are skipped, for example when newText equals
        // oldText.
        if (replaced == unit) continue;
        // The update also matches the unit as selected, so a row whose unit changed since the
        // select is left alone and adds 0 to the count.
        changed += db.execute(QStringLiteral("update reader set dzdw=? where dzzh=? and dzdw=?"),
                              {replaced, rows.value(r, 0), unit});
    }
    lock.commit(tx);
    return changed;
}

int changeExpiry(db::Database& db, const QDate& oldDate, const QDate& newDate) {
    return underTheLock(db, QStringLiteral("update reader set yxq=? where yxq=?"), {newDate, oldDate});
}

DeletionResult deleteReaders(db::Database& db, ReaderSelection by, const QString& value) {
    const db::WholeCatalogueLock lock(db, kBatchChange);
    DeletionResult result;
    db::Transaction tx(db);
    const QString column = by == ReaderSelection::Unit ? QStringLiteral("dzdw") : QStringLiteral("zt");
    // Selection is by exact equality with the value, not by containment.
    const db::ResultTable cards =
        db.select(QStringLiteral("select dzzh from reader where %1=? order by dzzh").arg(column), {value});
    for (int r = 0; r < cards.rowCount(); ++r) {
        const QString card = cards.row(r).text(0);
        // The desks take these locks before lending to or charging the reader.
        db::lockNamed(db, readercard::readerDeskLocks(card));
        // A reader with any holding is listed in kept and left in place, with his renewals and
        // reservations.
        if (readercard::readerHoldings(db, card).any()) {
            result.kept << card;
            continue;
        }
        // A renewal counter lives as long as its loan; one that outlived it counts nothing.
        db.execute(QStringLiteral("delete from tsxj where dzzh=?"), {card});
        // His reservations left are of copies no longer there (kept by an older version).
        db.execute(QStringLiteral("delete from tsyj where dzzh=?"), {card});
        // Only reader rows are counted; the tsxj and tsyj deletes above do not add to the count.
        result.deleted += db.execute(QStringLiteral("delete from reader where dzzh=?"), {card});
    }
    lock.commit(tx);
    return result;
}

QString deletionMessage(const DeletionResult& result) {
    QString text = QStringLiteral("读者批删除成功!");
    // The success line always comes first; kept cards follow on a new line, joined by 、.
    if (!result.kept.isEmpty())
        text += QStringLiteral("\n以下读者尚有借书、欠款或预约，未删除：") + result.kept.join(QStringLiteral("、"));
    return text;
}

int cancelReaders(db::Database& db, const QString& unit) {
    // Matches the unit exactly, unlike changeReaderUnit, which matches by containment.
    return underTheLock(db, QStringLiteral("update reader set zt=? where dzdw=?"), {QStringLiteral("注销"), unit});
}

}  // namespace folium::upkeep
