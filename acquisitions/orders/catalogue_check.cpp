#include "catalogue_check.h"

#include "common/db/database.h"
#include "common/db/text_search.h"

namespace folium::acq {

db::TextColumn searchedColumn(SearchBy by) {
    const QString sm = QStringLiteral("sm");
    switch (by) {
    case SearchBy::Title: break;
    case SearchBy::Isbn: return {sm, QStringLiteral("isbn")};
    case SearchBy::Author: return {sm, QStringLiteral("zzmc")};
    }
    return {sm, QStringLiteral("sm")};
}

db::ResultTable catalogueHits(db::Database& db, SearchBy by, const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return {};
    const db::SqlCondition c =
        db::likeCondition(db.kind(), QStringLiteral("sm"), searchedColumn(by).column, QLatin1Char('%') + typed + QLatin1Char('%'),
                          QStringLiteral("a"));
    db::ResultTable t = db.select(
        QStringLiteral("select a.sm,a.zzmc,a.isbn,a.lx,a.yz,a.jg,count(b.kzh) from sm a,scxx b where b.kzh=a.kzh and ") +
            c.sql +
            QStringLiteral(" group by a.sm,a.zzmc,a.isbn,a.lx,a.yz,a.jg order by min(a.kzh)"),
        c.binds);
    // The price as the grid shows it.
    for (QVariantList& row : t.rows)
        if (!row[5].isNull()) row[5] = plainMoney(db::moneyValue(row[5]));
    return t;
}

CatalogueHit hitAt(const db::ResultTable& hits, int row) {
    const db::Row r = hits.row(row);
    return {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.integer(6)};
}

QList<CatalogueHit> searchCatalogue(db::Database& db, SearchBy by, const QString& text) {
    const db::ResultTable t = catalogueHits(db, by, text);
    QList<CatalogueHit> hits;
    for (int i = 0; i < t.rowCount(); ++i) hits << hitAt(t, i);
    return hits;
}

QString publisherKey(const QString& isbn) {
    // 1-based positions as the publisher key has always been cut: the second
    // hyphen is looked for from position h1 + 1 of the rest, not from its start.
    const QString text = isbn.trimmed();
    const qsizetype h1 = text.indexOf(QLatin1Char('-')) + 1;
    const QString part1 = text.left(h1);
    const QString rest = text.mid(h1);
    const qsizetype found = rest.indexOf(QLatin1Char('-'), h1);  // from 1-based position h1 + 1
    const qsizetype h2 = found < 0 ? 0 : found + 1;
    const QString part2 = h2 == 0 ? QString() : text.mid(h1, h2);
    return part1 + part2;
}

QString publisherOf(db::Database& db, const QString& isbn) {
    const db::ResultTable t = db.select(
        QStringLiteral("select cb_publish from chuban where cb_sbookno=? order by cb_sbookno"), {publisherKey(isbn)});
    return t.rowCount() == 0 ? QString() : t.row(0).text(0);
}

}  // namespace folium::acq
