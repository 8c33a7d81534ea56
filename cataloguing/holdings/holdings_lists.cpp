/*
 * Reads holdings rows with one SQL query per list and converts each cell to the shape the lists
 * share: typed-Null texts, prices as whole cents, counts as integers, and class plus sequence
 * number joined into one call-number text. Where call-number order is wanted, the rows are sorted
 * in C++ with callNumberBefore, because that order treats the sequence number as a number. Each
 * row is first wrapped in Sorted with its raw class and sequence numbers as the key, so sorting
 * never parses the joined text. The catalogue also keeps each row's control number, from which it
 * marks every title's first line, and markTitles turns those marks into a column.
 */
#include "cataloguing/holdings/holdings_lists.h"

#include "cataloguing/holdings/list_patterns.h"
#include "common/db/database.h"
#include "common/db/row.h"

#include <algorithm>

namespace folium::holdings {

namespace {

// A Null price stays Null but typed as qlonglong, so the column has one type whether or not a copy
// has a price; otherwise the stored money value becomes whole cents.
QVariant cents(const QVariant& value) {
    if (value.isNull()) return QVariant(QMetaType::fromType<qlonglong>());
    return QVariant(qlonglong(db::moneyValue(value).cents()));
}

// Used for the count() columns; a Null would read as 0 here.
QVariant whole(const QVariant& value) { return QVariant(value.toLongLong()); }

// Null stays a Null of type QString, so a missing value can be told apart from an empty text.
QVariant text(const QVariant& value) {
    if (value.isNull()) return QVariant(QMetaType::fromType<QString>());
    return value.toString();
}

// Rows read with their class and sequence numbers, put in call-number order
// (stable: rows of one call number keep the order the query gave them).
struct Sorted {
    CallNumber key;
    QVariantList row;
    QVariant title = {};  // the control number, where the caller needs it
};

// Stable, so rows whose call numbers compare equal keep the query's order: control number then
// price in the catalogue, barcode in the holdings list.
void sortByCallNumber(QList<Sorted>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Sorted& a, const Sorted& b) { return callNumberBefore(a.key, b.key); });
}

db::ResultTable inCallNumberOrder(QStringList columns, QList<Sorted> rows) {
    sortByCallNumber(rows);
    db::ResultTable t;
    t.columns = std::move(columns);
    t.rows.reserve(rows.size());
    for (Sorted& r : rows) t.rows << std::move(r.row);
    return t;
}

}  // namespace

db::ResultTable shelfList(db::Database& db, const QString& classPattern, const QString& locationPattern) {
    // The subquery counts copies per control number at matching locations only, so a title without
    // such a copy gets no row. The binds follow the placeholders, location before class. Ordering
    // by kzh fixes the order of titles that share a call number.
    const db::ResultTable read = db.select(
        QStringLiteral("select c.sm, c.zzmc, c.flh, c.zch, b.sl from sm c, "
                       "(select a.kzh, count(a.kzh) sl from scxx a where a.cz like ? escape '\\' group by a.kzh) b "
                       "where b.kzh = c.kzh and c.flh like ? escape '\\' order by c.kzh"),
        {locationPattern, classPattern});
    QList<Sorted> rows;
    for (const QVariantList& r : read.rows)
        rows << Sorted{{r[2], r[3]}, {text(r[0]), text(r[1]), callNumberText(r[2], r[3]), whole(r[4])}};
    return inCallNumberOrder({QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("zch"), QStringLiteral("sl")},
                             std::move(rows));
}

CatalogueList holdingsCatalogue(db::Database& db, const CatalogueQuery& query) {
    // Grouping by kzh and price gives one line per price of a title. The upper bound is the day
    // after `to` with a strict comparison, so any time on the last day counts: to 3-10 binds 3-11
    // and takes a copy at 3-10 10:00. A `from` after `to` selects nothing.
    const db::ResultTable read = db.select(
        QStringLiteral("select c.kzh, c.sm, c.zzmc, c.isbn, c.flh, c.zch, b.jg, b.sl from sm c, "
                       "(select a.kzh, a.jg, count(a.kzh) sl from scxx a where a.rkrq >= ? and a.rkrq < ? "
                       "and a.cz like ? escape '\\' group by a.kzh, a.jg) b "
                       "where b.kzh = c.kzh and c.flh like ? escape '\\' order by c.kzh, b.jg"),
        {query.from, query.to.addDays(1), query.locationPattern, query.classPattern});
    QList<Sorted> rows;
    for (const QVariantList& r : read.rows)
        rows << Sorted{{r[4], r[5]},
                       {text(r[1]), text(r[2]), text(r[3]), callNumberText(r[4], r[5]), cents(r[6]), whole(r[7])},
                       r[0]};
    sortByCallNumber(rows);
    CatalogueList list;
    list.rows.columns = {QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("isbn"), QStringLiteral("zch"),
                         QStringLiteral("jg"), QStringLiteral("sl")};
    // A line starts a title when its control number differs from the line above. Lines of one
    // title stay together because they share a call number and the query gave them in kzh order:
    // two 红楼梦 lines at 2800 and 3200 give true, false.
    for (int i = 0; i < rows.size(); ++i) {
        list.firstOfTitle << (i == 0 || rows[i].title != rows[i - 1].title);
        list.rows.rows << rows[i].row;
    }
    return list;
}

db::ResultTable markTitles(const CatalogueList& catalogue) {
    // value(i) gives false past the end of firstOfTitle, so a shorter flag list leaves those rows
    // Null instead of failing.
    db::ResultTable t = catalogue.rows;
    t.columns << QString::fromUtf8(kTitleMark);
    for (int i = 0; i < t.rowCount(); ++i)
        t.rows[i] << (catalogue.firstOfTitle.value(i) ? QVariant(1) : QVariant(QMetaType::fromType<int>()));
    return t;
}

db::ResultTable holdingsList(db::Database& db, const HoldingsListQuery& query) {
    QString sql = QStringLiteral("select a.sm, a.zzmc, a.isbn, a.flh, a.zch, b.tmh, b.jg from sm a, scxx b "
                                 "where a.kzh = b.kzh and ");
    QVariantList binds;
    // Barcode bounds are compared as text with both ends included; dates use the same day-after
    // bound as the catalogue.
    if (query.byBarcode) {
        sql += QStringLiteral("b.tmh >= ? and b.tmh <= ?");
        binds << query.firstBarcode << query.lastBarcode;
    } else {
        sql += QStringLiteral("b.rkrq >= ? and b.rkrq < ?");
        binds << query.from << query.to.addDays(1);
    }
    sql += QStringLiteral(" and b.cz like ? escape '\\' order by ");
    binds << query.locationPattern;
    // Title and barcode order come from SQL. Call-number order is read in barcode order and sorted
    // below, so copies of one call number stay in barcode order.
    sql += query.order == ListOrder::Title ? QStringLiteral("a.sm collate pinyin, b.tmh") : QStringLiteral("b.tmh");
    const db::ResultTable read = db.select(sql, binds);

    QList<Sorted> rows;
    // The key is the raw flh and zch, so a copy whose title has no class number (Null flh,
    // compared as empty text) comes first in call-number order.
    for (const QVariantList& r : read.rows)
        rows << Sorted{{r[3], r[4]},
                       {text(r[0]), text(r[1]), text(r[2]), callNumberText(r[3], r[4]), text(r[5]), cents(r[6])}};
    const QStringList columns = {QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("isbn"),
                                 QStringLiteral("ssh"), QStringLiteral("tmh"), QStringLiteral("jg")};
    if (query.order == ListOrder::CallNumber) return inCallNumberOrder(columns, std::move(rows));
    db::ResultTable t;
    t.columns = columns;
    for (Sorted& r : rows) t.rows << std::move(r.row);
    return t;
}

RangeFault checkBarcodeRange(const QString& first, const QString& last) {
    // Emptiness is judged on the trimmed texts, but the order test uses them as typed. Comparing
    // as text makes "9" greater than "10", a Reversed range; equal ends pass.
    if (first.trimmed().isEmpty()) return RangeFault::NoFirst;
    if (last.trimmed().isEmpty()) return RangeFault::NoLast;
    if (QString::compare(first, last, Qt::CaseSensitive) > 0) return RangeFault::Reversed;
    return RangeFault::None;
}

}  // namespace folium::holdings
