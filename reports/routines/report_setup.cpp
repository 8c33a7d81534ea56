/*
 * Reads the report centre's setup from the para table: the barcode and card lengths, the unit list
 * for the combo box and the list of reports. readNumberLengths throws on missing or bad data,
 * while loadReportList catches any exception and returns its text as the list's error.
 */
#include "report_setup.h"

#include "common/db/database.h"
#include "common/db/rows/number_lengths.h"
#include "common/text/describe.h"

#include <QSet>

#include <optional>

namespace folium::reports {

NumberLengths readNumberLengths(db::Database& db) {
    const std::optional<QVariant> stored[2] = {db::readNumberLength(db, db::NumberLength::BookBarcode),
                                               db::readNumberLength(db, db::NumberLength::ReaderCard)};
    if (!stored[0] || !stored[1])
        throw db::DbError(QStringLiteral("参数表第1、2行缺少条码号和读者证号的长度"));
    qint16 lengths[2] = {};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        const QVariant& v = *stored[i];
        // A Null value gives 0 and leaves ok false, so it reaches the error below; a text such as
        // " 7 " is trimmed and gives 7.
        const qlonglong n = v.isNull() ? 0 : v.toString().trimmed().toLongLong(&ok);
        // 32767 is the largest qint16, so the cast below cannot overflow.
        if (!ok || n < 1 || n > 32767)
            throw db::DbError(QStringLiteral("参数表第%1行的号码长度无效：%2")
                                  .arg(i + 1)
                                  .arg(v.isNull() ? QStringLiteral("Null") : v.toString().left(20)));
        lengths[i] = qint16(n);
    }
    return {lengths[0], lengths[1]};
}

QStringList readerUnits(db::Database& db) {
    QStringList units;
    // Sorted by the pinyin collation with id breaking ties, so equal unit names keep their table
    // order.
    const db::ResultTable t = db.select(QStringLiteral("select dzdw from para where dzdw is not null order by dzdw collate pinyin, id"));
    for (const QVariantList& r : t.rows) units << r[0].toString().trimmed();
    return units;
}

ReportList loadReportList(db::Database& db) {
    ReportList list;
    try {
        const db::ResultTable t = db.select(
            QStringLiteral("select bbmc, ccgc from para where bbmc is not null and bbmc<>'' and ccgc<>'' and ccgc is "
                           "not null order by id"));
        QSet<QString> keys;
        for (const QVariantList& r : t.rows) {
            const QString key = r[1].toString();
            // At the first repeated ccgc the loop stops, keeping the entries before it together
            // with the error text.
            if (keys.contains(key)) {
                list.error = QStringLiteral("报表过程名重复：%1").arg(key);
                break;
            }
            keys.insert(key);
            list.entries << ReportEntry{key, r[0].toString()};
        }
    } catch (const std::exception& e) {
        list.error = describe(e);
    }
    return list;
}

}  // namespace folium::reports
