/*
 * Builds the rows the barcode label lists print. There are queries of copies joined to their
 * titles, each under one filter and in barcode order, and rows made from numbers alone for
 * barcodes that have no copy yet. Number ranges are read from barcode texts as integers and
 * written back zero-padded by makeBarcode. barcodeSheet lays a list of barcodes out four to a row.
 */
#include "cataloguing/labels/barcode_labels.h"

#include "common/db/database.h"
#include "common/db/dialect.h"

namespace folium::labels {

namespace {

// Ends in " and " so each caller appends one condition; the columns follow barcodeListShape's
// order.
const QString kCopies = QStringLiteral("select a.sm,a.zzmc,b.tmh,b.jg,b.rkrq from sm a,scxx b where a.kzh=b.kzh and ");

db::ResultTable copies(db::Database& db, const QString& where, const QVariantList& binds) {
    return db.select(kCopies + where + QStringLiteral(" order by b.tmh"), binds);
}

// Spaces are trimmed before parsing; any other non-digit makes the text no number and throws a
// DbError that quotes it.
qint64 barcodeNumber(const QString& barcode) {
    bool ok = false;
    const qint64 n = barcode.trimmed().toLongLong(&ok);
    if (!ok) throw db::DbError(QStringLiteral("类型不匹配（%1）").arg(barcode));
    return n;
}

// Only tmh is filled; the other four columns stay Null.
QVariantList numberRow(qint64 n, int length) { return {QVariant(), QVariant(), makeBarcode(n, length), QVariant(), QVariant()}; }

}  // namespace

// makeBarcode(42, 7) gives "0000042"; digits longer than the length are kept whole, not cut.
QString makeBarcode(qint64 number, int length) {
    const QString digits = QString::number(number);
    return QString(qMax(0, length - int(digits.size())), u'0') + digits;
}

db::ResultTable barcodeListShape() {
    db::ResultTable t;
    t.columns = {QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("tmh"), QStringLiteral("jg"),
                 QStringLiteral("rkrq")};
    return t;
}

db::ResultTable copiesAccessionedSince(db::Database& db, const QDate& date) {
    // startOfDay() makes every time on the date count.
    return copies(db, QStringLiteral("b.rkrq>=?"), {date.startOfDay()});
}

db::ResultTable copiesInRange(db::Database& db, const QString& first, const QString& last) {
    return copies(db, QStringLiteral("b.tmh>=? and b.tmh<=?"), {first, last});
}

db::ResultTable copiesOfClass(db::Database& db, const QString& text) {
    return copies(db, QStringLiteral("a.flh like ? escape '\\'"), {db::likeLiteral(text, true)});
}

db::ResultTable copiesInStatus(db::Database& db, const QString& status) {
    return copies(db, QStringLiteral("b.zt=?"), {status});
}

// Both ends are included, so 0000100 to 0000102 gives three rows; a first number above the last
// gives none.
db::ResultTable everyNumber(const QString& first, const QString& last, int length) {
    db::ResultTable t = barcodeListShape();
    const qint64 from = barcodeNumber(first), to = barcodeNumber(last);
    for (qint64 n = from; n <= to; ++n) t.rows << numberRow(n, length);
    return t;
}

db::ResultTable missingNumbers(db::Database& db, const QString& first, const QString& last, int length) {
    db::ResultTable t = barcodeListShape();
    const db::ResultTable present =
        db.select(QStringLiteral("select tmh from scxx where tmh>=? and tmh<=? order by tmh"), {first, last});
    // The first existing barcode seeds previous, so nothing before it or after the last is added:
    // with 0000001 and 0000004 present, the rows are 0000002 and 0000003.
    if (present.rowCount() == 0) return t;
    qint64 previous = barcodeNumber(present.value(0, 0).toString());
    for (const QVariantList& row : present.rows) {
        const qint64 current = barcodeNumber(row.value(0).toString());
        for (qint64 n = previous + 1; n < current; ++n) t.rows << numberRow(n, length);
        previous = current;
    }
    return t;
}

db::ResultTable barcodeSheet(const QStringList& barcodes) {
    db::ResultTable t;
    t.columns = {QStringLiteral("flh1"), QStringLiteral("flh2"), QStringLiteral("flh3"), QStringLiteral("zch1")};
    // i advances in the inner loop; five barcodes give two rows, the second with three Null
    // places.
    for (int i = 0; i < barcodes.size();) {
        QVariantList row(4);
        for (int place = 0; place < 4 && i < barcodes.size(); ++place, ++i)
            row[place] = QStringLiteral("*") + barcodes[i] + QStringLiteral("*");
        t.rows << row;
    }
    return t;
}

}  // namespace folium::labels
