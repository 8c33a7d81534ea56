/*
 * Selects the copies that have a title row, in barcode order, and reshapes them into either the
 * spine label's three lines or the label list's three lines.
 */
#include "cataloguing/labels/reprint_list.h"

#include "common/db/database.h"
#include "common/text/call_number.h"

namespace folium::labels {

bool isBarcodeText(const QString& text, int length) {
    // A length of zero or less never matches, and characters are compared with the ASCII digits
    // '0' to '9' only.
    if (text.size() != length || length <= 0) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString callNumberLine(const QVariant& flh, const QVariant& zch, const QVariant& jc) {
    // A Null class or sequence number becomes empty text, so a Null class gives "/12/2" and a Null
    // sequence number gives "I247/".
    return text::copyCallNumber(flh.toString() + u'/' + zch.toString(), jc).toString();
}

QString titleTail(const QString& title) { return title.right(9); }

db::ResultTable labelCopies(db::Database& db, const QString& where, const QVariantList& binds) {
    // The join on kzh leaves out a copy whose title row is gone.
    db::ResultTable t = db.select(
        QStringLiteral("select a.flh,a.zch,b.jc,a.sm,b.tmh from sm a,scxx b where a.kzh=b.kzh and ") + where +
            QStringLiteral(" order by b.tmh"),
        binds);
    // Columns are positional: labelLines reads 0 to 2 and listLines reads 3 and 4, so the select
    // list must keep the order flh, zch, jc, sm, tmh. A Null title is left Null.
    for (QVariantList& row : t.rows)
        if (!row[3].isNull()) row[3] = titleTail(row[3].toString());
    return t;
}

db::ResultTable reprintCopies(db::Database& db, const QString& first, const QString& last) {
    return labelCopies(db, QStringLiteral("b.tmh>=? and b.tmh<=?"), {first, last});
}

db::ResultTable labelLines(const db::ResultTable& copies) {
    db::ResultTable t;
    t.columns = {QStringLiteral("flh"), QStringLiteral("zch"), QStringLiteral("jc")};
    for (const QVariantList& row : copies.rows) t.rows << QVariantList{row.value(0), row.value(1), row.value(2)};
    return t;
}

db::ResultTable listLines(const db::ResultTable& copies) {
    db::ResultTable t;
    t.columns = {QStringLiteral("sm"), QStringLiteral("tmh"), QStringLiteral("flh")};
    for (const QVariantList& row : copies.rows)
        t.rows << QVariantList{row.value(3), row.value(4), callNumberLine(row.value(0), row.value(1), row.value(2))};
    return t;
}

}  // namespace folium::labels
