#pragma once
// Heads and lines for the acquisitions engine's tests.

#include "acquisitions/orders/orders.h"

#include "common/db/testing/test_database.h"

namespace folium::acq::testing {

inline OrderHead head(const QString& ph, const QString& ddbh, const QString& gys = QStringLiteral("新华书店"),
                      const QString& lxr = QStringLiteral("李"), const QString& dh = QStringLiteral("123")) {
    return {ph, ddbh, gys, lxr, dh, QDate(2026, 3, 1), QDate(2026, 3, 20), QStringLiteral("王馆员"), 0, std::nullopt};
}

// A line of `sl` copies at `priceCents` under the head with `headId`.
inline OrderLine line(int headId, const QString& sm, qint64 priceCents, qint16 sl) {
    OrderLine l;
    l.ddph = headKey(headId);
    l.sm = sm;
    l.zzmc = QStringLiteral("著者");
    l.isbn = QStringLiteral("7-5004-4086-9");
    l.cbs = QStringLiteral("中国社会科学出版社");
    l.wxlx = QStringLiteral("图书");
    l.yz = QStringLiteral("中文");
    l.jg = Money::fromCents(priceCents);
    l.sl = sl;
    l.je = Money::fromCents(priceCents * sl);
    return l;
}

inline void setAccepted(db::Database& db, int lineId, int yssl) {
    db.execute(QStringLiteral("update yelk set yssl=? where id=?"), {yssl, lineId});
}

}  // namespace folium::acq::testing
