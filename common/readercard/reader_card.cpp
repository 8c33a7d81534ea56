#include "common/readercard/reader_card.h"

#include "common/db/database.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/row_as_read.h"
#include "common/readercard/reader_holdings.h"

namespace folium::readercard {

const QStringList kReaderColumns = {
    QStringLiteral("dzzh"), QStringLiteral("pass"), QStringLiteral("dzxm"), QStringLiteral("qkje"),
    QStringLiteral("dzyj"), QStringLiteral("dh"),   QStringLiteral("dz"),   QStringLiteral("bz"),
    QStringLiteral("zt"),   QStringLiteral("sex"),  QStringLiteral("dzdw"), QStringLiteral("szg"),
    QStringLiteral("dzlx"), QStringLiteral("csrq"), QStringLiteral("bzrq"), QStringLiteral("yxq"),
    QStringLiteral("zp"),
};

ReaderRowUpdate updateReaderRow(db::Database& db, const QVariantList& asRead, const QVariantList& values) {
    const QString oldCard = asRead.value(0).toString();
    const QString newCard = values.value(0).toString();
    const bool renamed = newCard != oldCard;
    db::Transaction tx(db);
    if (renamed) {
        // The desks' locks on both numbers, as a loan or a fine takes them: one under
        // way is in before the reader is looked at, and none is made under the old
        // number once he has the new one, nor under the new one before.
        QStringList cards{oldCard, newCard};
        cards.sort();
        QStringList locks;
        for (const QString& card : cards) locks << readerDeskLocks(card);
        db::lockNamed(db, locks);
    }
    if (renamed && db.scalar(QStringLiteral("select count(*) from reader where dzzh=?"), {newCard}).toInt() > 0)
        return ReaderRowUpdate::CardTaken;
    if (db.scalar(QStringLiteral("select count(*) from reader where dzzh=?"), {oldCard}).toInt() == 0)
        return ReaderRowUpdate::ReaderGone;
    db::UpdateAsRead(QStringLiteral("reader"), {QStringLiteral("dzzh")}, {oldCard})
        .set(kReaderColumns, asRead, values)
        .run(db);
    // Loans, renewals and reservations follow the new number by the database's
    // references; fines keep no reference (a paid one outlives its reader) and are
    // moved here.
    if (renamed) db.execute(QStringLiteral("update fk set dzzh=? where dzzh=?"), {newCard, oldCard});
    tx.commit();
    return ReaderRowUpdate::Written;
}

}  // namespace folium::readercard
