/*
 * Runs the reader card form's queries over the reader, loan, copy and title tables. firstReaders
 * and searchReaders share one select prefix, capped at kReaderLimit rows and listing
 * kReaderColumns, and both order by card number. readerLoans joins open loans to their copies and
 * titles and works out overdue days against a given date. saveReader checks the column counts
 * before anything else, then turns readercard::updateReaderRow's outcome into a return or a
 * db::DbError.
 */
#include "card_queries.h"

#include "common/db/database.h"
#include "common/db/search/text_search.h"

#include <algorithm>

namespace folium::circ {

namespace {

// The prefix every reader list shares; callers append their own where and order by clauses.
QString readerSelect() {
    return QStringLiteral("select top %1 ").arg(kReaderLimit) + kReaderColumns.join(u',') +
           QStringLiteral(" from reader");
}

}  // namespace

db::ResultTable firstReaders(db::Database& db) {
    return db.select(readerSelect() + QStringLiteral(" order by reader.dzzh"));
}

db::TextColumn readerFieldColumn(ReaderField field) {
    static const char* const columns[] = {"dzzh", "dzxm", "dzdw"};
    // The clamp keeps the index inside the array: a cast value of 5 reads dzdw and -1 reads dzzh.
    return {QStringLiteral("reader"), QLatin1String(columns[std::clamp(int(field), 0, 2)])};
}

db::ResultTable searchReaders(db::Database& db, ReaderField field, const QString& text) {
    // Names through their index of pairs of characters (text_search.h).
    const db::SqlCondition c =
        db::containsCondition(db.kind(), QStringLiteral("reader"), readerFieldColumn(field).column, text);
    // The condition's SQL is spliced in while the search text travels only in its binds, so quotes
    // and wildcards in it stay text.
    return db.select(readerSelect() + QStringLiteral(" where ") + c.sql + QStringLiteral(" order by reader.dzzh"),
                     c.binds);
}

QList<ReaderLoan> readerLoans(db::Database& db, const QString& card, const QDate& today) {
    // The joins sit in the where clause, so a loan whose copy has no title row (a null kzh, say)
    // is left out.
    const db::ResultTable t = db.select(
        QStringLiteral("select a.tmh,b.sm,c.jg,a.jcrq,a.yhrq from lt a,sm b,scxx c "
                       "where a.tmh=c.tmh and c.kzh=b.kzh and a.dzzh=? order by a.jcrq,a.tmh"),
        {card});
    QList<ReaderLoan> loans;
    for (int r = 0; r < t.rowCount(); ++r) {
        ReaderLoan loan;
        loan.tmh = t.value(r, 0).toString();
        loan.title = t.value(r, 1).toString();
        const db::Row row = t.row(r);
        // A null jg leaves price empty rather than zero.
        if (!row.isNull(2)) loan.price = row.money(2);
        loan.loanDate = row.date(3);
        loan.dueDate = row.date(4);
        // Due 2026-03-09 and today 2026-03-10 gives 1; a later due date gives a negative count; an
        // invalid due date gives 0.
        loan.overdueDays = loan.dueDate.isValid() ? int(loan.dueDate.daysTo(today)) : 0;
        loans << loan;
    }
    return loans;
}

QString moneyText(const db::Row& row, int column, const QString& ifNull) {
    return row.isNull(column) ? ifNull : row.money(column).toString();
}

QString moneyText(const db::Row& row, const QString& column, const QString& ifNull) {
    return row.isNull(column) ? ifNull : row.money(column).toString();
}

void saveReader(db::Database& db, const QVariantList& asRead, const QVariantList& values) {
    if (values.size() != kReaderColumns.size() || asRead.size() != kReaderColumns.size())
        throw db::DbError(QStringLiteral("读者资料的字段数不对"));
    // Kept before the update so the error can name the card the form read.
    const QString oldCard = asRead.value(0).toString();
    switch (readercard::updateReaderRow(db, asRead, values)) {
    case readercard::ReaderRowUpdate::Written: return;
    case readercard::ReaderRowUpdate::CardTaken:
        throw db::DbError(QStringLiteral("读者证号[") + values.value(0).toString() + QStringLiteral("]已被其他读者使用！"));
    case readercard::ReaderRowUpdate::ReaderGone:
        throw db::DbError(QStringLiteral("读者[") + oldCard + QStringLiteral("]已不在读者库中！"));
    }
}

}  // namespace folium::circ
