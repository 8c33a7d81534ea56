/*
 * Reads one year's issue rows from ddgl and changes an issue's arrived count in three ways.
 * checkIn adds copies and returns a CheckInUndo, which undoCheckIn uses to subtract the same
 * copies. correctArrived overwrites the count, but only against the value the form read. checkIn
 * and undoCheckIn do their arithmetic inside the SQL statement instead of writing a value read
 * earlier, so check-ins from several workstations are not lost.
 */
#include "checkin.h"

#include "catalogue.h"
#include "form_numbers.h"

#include "common/db/database.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/row.h"

#include <limits>

namespace folium::periodicals {

namespace {

// The three placeholders take qkbh, nf and qs in the order that keyBinds gives them.
const QString kWhereKey = QStringLiteral(" where qkbh=? and nf=? and qs=?");

QVariantList keyBinds(const IssueKey& key) { return {key.qkbh, key.nf, key.qs}; }

}  // namespace

QList<IssueRow> readIssues(db::Database& db, int qkid, int year) {
    const db::ResultTable t = db.select(
        QStringLiteral("select qkbh,nf,qs,ydsl,sdsl,bz from ddgl where qkbh=? and nf=? order by qs"), {qkid, year});
    QList<IssueRow> out;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        IssueRow row;
        row.key = {int(r.integer("qkbh")), int(r.integer("nf")), int(r.integer("qs"))};
        // A Null count stays nullopt instead of 0, so correctArrived can be given the Null just as
        // it was read.
        if (!r.isNull("ydsl")) row.ydsl = int(r.integer("ydsl"));
        if (!r.isNull("sdsl")) row.sdsl = int(r.integer("sdsl"));
        row.bz = r.text("bz");
        out << row;
    }
    return out;
}

std::optional<CheckInUndo> checkIn(db::Database& db, const IssueKey& key, qint16 quantity, const QDate& date,
                                   const QString& remark) {
    db::Transaction tx(db);
    // Under the periodical's lock, which its deletion takes too: the copies checked
    // in are either kept or find the issue gone, never deleted unseen.
    lockPeriodical(db, key.qkbh);
    const db::ResultTable t = db.select(QStringLiteral("select sdsl,ddrq,bz from ddgl") + kWhereKey, keyBinds(key));
    // Returning before the commit leaves nothing written.
    if (t.rowCount() == 0) return std::nullopt;
    const db::Row r = t.row(0);
    CheckInUndo undo;
    undo.key = key;
    undo.sdsl = r.isNull("sdsl") ? 0 : int(r.integer("sdsl"));
    undo.ddrq = r.date("ddrq");
    undo.bz = r.value("bz");
    undo.quantity = quantity;
    undo.writtenDdrq = date;
    undo.writtenBz = remark;
    // The sum is computed in int so that it can be range-checked: 32760 read plus 10 gives 32770,
    // above 32767, which throws before the update.
    const int arrived = undo.sdsl + quantity;
    if (arrived > std::numeric_limits<qint16>::max() || arrived < std::numeric_limits<qint16>::min())
        throw NumberError(kOverflow);
    // Added in the statement, so that a check-in of another workstation meanwhile is kept.
    QVariantList binds{int(quantity), date.isValid() ? QVariant(date) : QVariant(), remark};
    binds << keyBinds(key);
    db.execute(QStringLiteral("update ddgl set sdsl=coalesce(sdsl,0)+?,ddrq=?,bz=?") + kWhereKey, binds);
    tx.commit();
    return undo;
}

void undoCheckIn(db::Database& db, const CheckInUndo& undo) {
    const db::Dialect& d = db.dialect();
    // The date and remark go back only while no other check-in came after this one:
    // the row still holds the count this check-in left, and its date and remark.
    const QString untouched = QStringLiteral("coalesce(sdsl,0)=? and %1 and %2")
                                  .arg(d.nullSafeEquals(QStringLiteral("ddrq"), QStringLiteral("?")),
                                       d.nullSafeEquals(QStringLiteral("bz"), QStringLiteral("?")));
    // What the row must still hold for the date and remark to go back: the count this check-in
    // left (sdsl + quantity) and the date and remark it wrote.
    const QVariantList untouchedBinds{undo.sdsl + undo.quantity,
                                      undo.writtenDdrq.isValid() ? QVariant(undo.writtenDdrq) : QVariant(),
                                      undo.writtenBz};
    QVariantList binds{undo.quantity};
    // Binds in placeholder order: the quantity to subtract, the three checks and the old date, the
    // three checks again and the old remark, the key, and the quantity for the final guard.
    binds << untouchedBinds << (undo.ddrq.isValid() ? QVariant(undo.ddrq) : QVariant());
    binds << untouchedBinds
          << (undo.bz.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(undo.bz.toString()));
    binds << keyBinds(undo.key) << undo.quantity;
    const QString sql = QStringLiteral("update ddgl set sdsl=coalesce(sdsl,0)-?,"
                                       "ddrq=case when %1 then ? else ddrq end,"
                                       "bz=case when %1 then ? else bz end")
                            .arg(untouched) +
                        kWhereKey + QStringLiteral(" and coalesce(sdsl,0)>=?");
    if (db.execute(sql, binds) != 1) throw db::RowChangedError(QStringLiteral("ddgl"));
}

void correctArrived(db::Database& db, const IssueKey& key, const std::optional<int>& asRead, qint16 arrived) {
    db::UpdateAsRead(QStringLiteral("ddgl"), {QStringLiteral("qkbh"), QStringLiteral("nf"), QStringLiteral("qs")},
                     keyBinds(key))
        .set(QStringLiteral("sdsl"), asRead ? QVariant(*asRead) : QVariant(), int(arrived))
        .run(db);
}

// wholeNumber throws NumberError on text that is not a number, and such a cell is skipped: the
// counts "12", "3", "x" with qs 5 give 1.
int subscribersReaching(const QStringList& issueCounts, int qs) {
    int n = 0;
    for (const QString& cell : issueCounts) {
        try {
            if (wholeNumber(cell) >= qs) ++n;
        } catch (const NumberError&) {
            // not a number: not counted
        }
    }
    return n;
}

}  // namespace folium::periodicals
