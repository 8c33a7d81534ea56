#include "reader_store.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/dialect.h"
#include "common/db/guard/named_lock.h"
#include "common/db/row.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/search/text_search.h"
#include "common/readercard/reader_holdings.h"

namespace folium::readers {

namespace {

QString selectList() {
    return kReaderColumns.join(QLatin1Char(','));
}

ReaderRecord fromRow(const db::Row& row) {
    ReaderRecord r;
    r.dzzh = row.text(0);
    r.pass = row.text(1);
    r.dzxm = row.text(2);
    r.qkje = row.isNull(3) ? Money() : row.money(3);
    r.dzyj = row.text(4);
    r.dh = row.text(5);
    r.dz = row.text(6);
    r.bz = row.text(7);
    r.zt = row.text(8);
    r.sex = row.text(9);
    r.dzdw = row.text(10);
    r.szg = row.text(11);
    r.dzlx = row.text(12);
    r.csrq = row.date(13);
    r.bzrq = row.date(14);
    r.yxq = row.date(15);
    r.zp = row.isNull(16) ? QByteArray() : row.value(16).toByteArray();
    return r;
}

QVariant orNull(const QString& s) {
    return s.isNull() ? QVariant() : QVariant(s);
}

QVariantList binds(const ReaderRecord& r) {
    return {r.dzzh, orNull(r.pass), orNull(r.dzxm), r.qkje.toDbValue(), orNull(r.dzyj), orNull(r.dh),
            orNull(r.dz), orNull(r.bz), orNull(r.zt), orNull(r.sex), orNull(r.dzdw), orNull(r.szg),
            orNull(r.dzlx), r.csrq, r.bzrq, r.yxq, r.zp.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(r.zp)};
}

QList<ReaderRecord> readAll(db::Database& db, const QString& where, const QVariantList& values) {
    const db::ResultTable t = db.select(
        QStringLiteral("select top %1 %2 from reader%3 order by reader.dzzh").arg(kReaderLimit).arg(selectList(), where),
        values);
    QList<ReaderRecord> records;
    for (int i = 0; i < t.rowCount(); ++i) records << fromRow(t.row(i));
    return records;
}

}  // namespace

db::TextColumn SearchFieldColumn(SearchField field) {
    const QString reader = QStringLiteral("reader");
    switch (field) {
    case SearchField::None: break;
    case SearchField::Card: return {reader, QStringLiteral("dzzh")};
    case SearchField::Name: return {reader, QStringLiteral("dzxm")};
    case SearchField::Unit: return {reader, QStringLiteral("dzdw")};
    }
    return {};
}

QList<ReaderRecord> SearchReaders(db::Database& db, SearchField field, const QString& text) {
    if (field == SearchField::None) return FirstReaders(db);
    // Names through their index of pairs of characters (text_search.h).
    const db::SqlCondition c =
        db::containsCondition(db.kind(), QStringLiteral("reader"), SearchFieldColumn(field).column, text);
    return readAll(db, QStringLiteral(" where ") + c.sql, c.binds);
}

QList<ReaderRecord> FirstReaders(db::Database& db) {
    return readAll(db, {}, {});
}

std::optional<ReaderRecord> ReadReader(db::Database& db, const QString& card) {
    const db::ResultTable t =
        db.select(QStringLiteral("select %1 from reader where dzzh=?").arg(selectList()), {card});
    if (t.rowCount() == 0) return std::nullopt;
    return fromRow(t.row(0));
}

bool CardExists(db::Database& db, const QString& card) {
    return db.scalar(QStringLiteral("select count(*) from reader where dzzh=?"), {card}).toInt() > 0;
}

SaveOutcome AddReader(db::Database& db, const ReaderRecord& record) {
    db::Transaction tx(db);
    if (CardExists(db, record.dzzh)) return SaveOutcome::DuplicateCard;
    QStringList marks;
    for (qsizetype i = 0; i < kReaderColumns.size(); ++i) marks << QStringLiteral("?");
    try {
        db.execute(QStringLiteral("insert into reader (%1) values (%2)").arg(selectList(), marks.join(QLatin1Char(','))),
                   binds(record));
    } catch (const db::DbError& e) {
        // Another workstation stored the card between the check and the insert.
        if (db::isUniqueKeyRefusal(e)) return SaveOutcome::DuplicateCard;
        throw;
    }
    tx.commit();
    return SaveOutcome::Saved;
}

void UpdateReader(db::Database& db, const ReaderRecord& asRead, const ReaderRecord& record) {
    const QString& oldCard = asRead.dzzh;
    switch (readercard::updateReaderRow(db, binds(asRead), binds(record))) {
    case readercard::ReaderRowUpdate::Written: return;
    case readercard::ReaderRowUpdate::CardTaken:
        throw db::DbError(QStringLiteral("读者证号[%1]已经存在。").arg(record.dzzh));
    case readercard::ReaderRowUpdate::ReaderGone:
        throw db::DbError(QStringLiteral("读者[%1]已被删除。").arg(oldCard));
    }
}

std::optional<QString> DeleteReader(db::Database& db, const ReaderRecord& asRead) {
    const QString& card = asRead.dzzh;
    db::Transaction tx(db);
    // The desks' locks on him: a loan or a fine under way is committed before he is
    // looked at, and none is made until he is gone.
    db::lockNamed(db, readercard::readerDeskLocks(card));
    const readercard::ReaderHoldings held = readercard::readerHoldings(db, card);
    if (held.any()) return readercard::holdingsRefusal(card, held);
    // RowChangedError when he was changed or is gone; his row locked from here on.
    db::CompareAsRead(QStringLiteral("reader"), {QStringLiteral("dzzh")}, {card})
        .check(kReaderColumns, binds(asRead))
        .run(db);
    // Renewal counters of his that no loan goes with any more (a loan taken away at the
    // start-up clean-up leaves its counter): they name him, so they go first.
    db.execute(QStringLiteral("delete from tsxj where dzzh=?"), {card});
    // His reservations left are of copies no longer there (kept by an older version).
    db.execute(QStringLiteral("delete from tsyj where dzzh=?"), {card});
    db.execute(QStringLiteral("delete from reader where dzzh=?"), {card});
    tx.commit();
    return std::nullopt;
}

}  // namespace folium::readers
