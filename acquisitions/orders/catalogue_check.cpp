#include "catalogue_check.h"

#include "common/db/search/column_width.h"
#include "common/db/database.h"
#include "common/db/search/key_order_search.h"
#include "common/db/search/text_search.h"

#include <QSet>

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

namespace {

// The hits' statement, its groups kept to those of `narrow` (none: every group)
// whose first control number is at most `upTo` (null: any), at most `limit` of them
// (negative: all). The price as the grid shows it.
db::ResultTable groupedHits(db::Database& db, const db::SqlCondition& like, const db::SqlCondition& narrow = {},
                            const QVariant& upTo = {}, int limit = -1) {
    QString sql = QStringLiteral("select a.sm,a.zzmc,a.isbn,a.lx,a.yz,a.jg,count(b.kzh),min(a.kzh) as %1 "
                                 "from sm a,scxx b where b.kzh=a.kzh and ")
                      .arg(QLatin1String(kHitKey)) +
                  like.sql;
    QVariantList binds = like.binds;
    if (!narrow.sql.isEmpty()) {
        sql += QStringLiteral(" and ") + narrow.sql;
        binds << narrow.binds;
    }
    sql += QStringLiteral(" group by a.sm,a.zzmc,a.isbn,a.lx,a.yz,a.jg");
    if (!upTo.isNull()) {
        sql += QStringLiteral(" having min(a.kzh) <= ?");
        binds << upTo;
    }
    sql += QStringLiteral(" order by min(a.kzh)");
    if (limit >= 0) {
        sql += QStringLiteral(" limit ?");
        binds << limit;
    }
    db::ResultTable t = db.select(sql, binds);
    for (QVariantList& row : t.rows)
        if (!row[5].isNull()) row[5] = plainMoney(db::moneyValue(row[5]));
    return t;
}

QString patternOf(const QString& typed) { return QLatin1Char('%') + typed + QLatin1Char('%'); }

// The titles holding the pattern in `column` that have a copy, in control-number
// order: each hit is met first at its first control number.
db::KeyOrderSearch titlesWithCopies(db::Kind kind, const QString& column, const QString& pattern) {
    db::KeyOrderSearch s;
    s.table = QStringLiteral("sm");
    s.alias = QStringLiteral("a");
    s.key = QStringLiteral("kzh");
    s.columns = QStringLiteral("a.kzh,a.sm,a.zzmc,a.isbn,a.lx,a.yz,a.jg,a.%1 as searched").arg(column);
    s.walked = {QStringLiteral("(a.%1 || '') like ?").arg(column), {pattern}};
    s.indexed = db::likeCondition(kind, QStringLiteral("sm"), column, pattern, QStringLiteral("a"));
    s.others = {QStringLiteral("exists (select 1 from scxx b where b.kzh=a.kzh)"), {}};
    if (!db::patternFitsColumn(QStringLiteral("sm"), column, pattern)) {
        // Longer than the column: no title holds it, and none is read to find that out.
        s.walk = false;
        s.indexed = {db::noRowCondition(), {}};
    } else {
        s.rangeRows = db::textRangeRows(kind);
    }
    return s;
}

// The hit a walked title belongs to (columns 1 to 6), nulls apart from empty texts.
QString hitOf(const QVariantList& title) {
    QString hit;
    for (int i = 1; i <= 6; ++i) {
        hit += title[i].isNull() ? QChar(1) : QChar(2);
        hit += title[i].toString();
        hit += QChar(0);
    }
    return hit;
}

}  // namespace

db::ResultTable catalogueHits(db::Database& db, SearchBy by, const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return {};
    return groupedHits(db, db::likeCondition(db.kind(), QStringLiteral("sm"), searchedColumn(by).column, patternOf(typed),
                                             QStringLiteral("a")));
}

db::ResultTable firstCatalogueHits(db::Database& db, SearchBy by, const QString& text, int rows) {
    const QString typed = text.trimmed();
    if (typed.isEmpty() || rows <= 0) return {};
    // The hits are in the order of their first control numbers: the titles with a
    // copy, walked in control-number order, meet each hit first at its own. The
    // first `rows` hits met are the first `rows` hits. Every title of a hit holds the
    // hit's value of the searched column, so the hits' statement narrowed to the
    // values met counts each of them whole; kept to the hits whose first title was
    // walked, it gives exactly the hits met, as the whole statement gives them.
    const QString column = searchedColumn(by).column, pattern = patternOf(typed);
    const db::KeyOrderSearch titles = titlesWithCopies(db.kind(), column, pattern);
    const db::SqlCondition like{QStringLiteral("(a.%1 || '') like ?").arg(column), {pattern}};
    QSet<QString> hitsMet, valuesMet;
    QVariantList values;
    QVariant last;
    // Titles alike in all but their control number are one hit: a page of them may
    // hold few hits, and the next is read larger.
    for (int page = rows;; page = qMin(page * 2, 1000)) {
        const db::ResultTable walked = db::keyOrderPage(db, titles, last, page);
        for (const QVariantList& title : walked.rows) {
            hitsMet.insert(hitOf(title));
            const QString value = title[7].toString();
            if (!valuesMet.contains(value)) {
                valuesMet.insert(value);
                values << title[7];
            }
        }
        if (walked.rowCount() > 0) last = walked.rows.last().value(0);
        const bool walkedAll = walked.rowCount() < page;
        if (!walkedAll && hitsMet.size() < rows) continue;
        if (values.isEmpty()) return groupedHits(db, like, {db::noRowCondition(), {}});
        QStringList markers;
        for (qsizetype i = 0; i < values.size(); ++i) markers << QStringLiteral("?");
        const db::ResultTable met = groupedHits(
            db, like, {QStringLiteral("a.%1 in (%2)").arg(column, markers.join(QLatin1Char(','))), values}, last, rows);
        // Hits told apart here as the database does not (counted once more there)
        // need more titles walked.
        if (walkedAll || met.rowCount() >= rows) return met;
    }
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
