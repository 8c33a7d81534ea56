#include "common/db/search/key_order_search.h"

#include "common/db/database.h"
#include "common/db/dialect.h"

#include <cmath>
#include <limits>

namespace folium::db {

namespace {

QString name(const QString& n) {
    if (!isPlainIdentifier(n)) throw DbError(QStringLiteral("key order search: not a plain SQL name: %1").arg(n));
    return n;
}

// The searched table as a statement's from names it: by the library's schema, so
// that a session whose path holds the catalogue alone (a public terminal's) finds it.
// Its columns are still named by the table's own name ("sm.kzh").
QString source(const QString& table) { return QStringLiteral("public.") + name(table); }

// A condition built part by part, its values in the order of its markers.
struct Parts {
    QStringList sql;
    QVariantList binds;
    void add(const QString& text, const QVariantList& values = {}) {
        if (text.isEmpty()) return;
        sql << QStringLiteral("(") + text + QStringLiteral(")");
        binds << values;
    }
    void add(const SqlCondition& c) { add(c.sql, c.binds); }
    SqlCondition joined() const { return {sql.join(QStringLiteral(" and ")), binds}; }
};

}  // namespace

SqlCondition keyOrderCondition(const KeyOrderSearch& s, const QVariant& after, int limit, const QString& outer) {
    const QString table = name(s.table), alias = name(s.alias), key = name(s.key), from = source(s.table);
    const QString k = alias + QLatin1Char('.') + key;
    const QString o = (outer.isEmpty() ? alias : name(outer)) + QLatin1Char('.') + key;
    const QString n = QString::number(qMax(0, limit));
    const bool past = !after.isNull();
    const QVariantList afterBind = past ? QVariantList{after} : QVariantList{};

    // The rows through the index after `start` (a condition on k), sorted; the order
    // is written so that no plan walks the key's index for it.
    const QString order = s.textKey ? k + QStringLiteral(" || ''") : k + QStringLiteral(" + 0");
    auto indexed = [&](Parts where, const SqlCondition& limit = {}) {
        where.add(s.indexed);
        where.add(s.others);
        const SqlCondition c = where.joined();
        return SqlCondition{QStringLiteral("select r.%1 from (select %2 as %1 from %3 %4 where %5 order by %6 limit %7) r")
                                .arg(key, k, from, alias, c.sql, order, limit.sql.isEmpty() ? n : limit.sql),
                            c.binds + limit.binds};
    };
    if (!s.walk) {
        Parts where;
        if (past) where.add(k + QStringLiteral(" > ?"), afterBind);
        const SqlCondition rows = indexed(where);
        return {o + QStringLiteral(" in (") + rows.sql + QStringLiteral(")"), rows.binds};
    }

    // The last key of the first `rows` in key order; null when fewer rows are left.
    // (Named by the table's own name: a key of a table named so is known to hold no
    // null, and its index gives the order on every database.)
    auto last = [&](int rows) {
        return QStringLiteral("(select %2.%1 from %5%3 order by %2.%1 limit 1 offset %4)")
            .arg(key, table, past ? QStringLiteral(" where %1.%2 > ?").arg(table, key) : QString())
            .arg(qMax(1, rows) - 1)
            .arg(from);
    };
    const QString lastKey = QStringLiteral("(select max(m.%1) from %2 m)").arg(key, from);
    // The rows read in key order up to `end`, tested.
    auto walkTo = [&](const QString& end, const QVariantList& endBinds) {
        Parts walk;
        if (past) walk.add(k + QStringLiteral(" > ?"), afterBind);
        // A bound the key's index can stop at: the window's end, or the last key.
        walk.add(k + QStringLiteral(" <= coalesce(%1, %2)").arg(end, lastKey), endBinds);
        walk.add(s.walked);
        walk.add(s.others);
        const SqlCondition w = walk.joined();
        return SqlCondition{QStringLiteral("select w.%1 from (select %2 as %1 from %3 %4 where %5 order by %2 limit %6) w")
                                .arg(key, k, from, alias, w.sql, n),
                            w.binds};
    };

    if (s.rangeRows <= s.walkRows) {
        const QString end = last(s.walkRows);
        const SqlCondition w = walkTo(end, afterBind);
        // Past a full window, and only when it held too few rows: the database decides
        // that once, before it asks the index (as a limit of none: SQLite asks the
        // text's index for its whole list of rows before it tests a condition).
        Parts rest;
        // (The key written so that no plan reads the key's index for this bound either.)
        rest.add(order + QStringLiteral(" > ") + end, afterBind);
        const SqlCondition r = indexed(
            rest, {QStringLiteral("(case when (select count(*) from (") + w.sql + QStringLiteral(") c) < %1 then %1 else 0 end)").arg(n),
                   w.binds});
        return {o + QStringLiteral(" in (") + w.sql + QStringLiteral(" union all ") + r.sql + QStringLiteral(")"),
                w.binds + r.binds};
    }

    // Past a full window that held too few rows but a few (a term in one title of a
    // few hundred): the index's rows among the next keys up to `rangeRows` from the
    // start (the key's index and the text's index both narrow the rows read), and
    // past those only when they too held too few. A window with fewer than a few is
    // of a rare term: its rows come through the index at once. Each part, and each
    // bound, is read once, and only when it is needed.
    const QString few = QStringLiteral("(select count(*) from w) >= 3");
    const QString end = QStringLiteral("(select e1.k from e1)"), rangeEnd = QStringLiteral("(select e2.k from e2)");
    auto bound = [&](const QString& name, int rows) {
        return QStringLiteral("%1 as (select %3.%2 as k from %6%4 order by %3.%2 limit 1 offset %5)")
            .arg(name, key, table, past ? QStringLiteral(" where %1.%2 > ?").arg(table, key) : QString())
            .arg(qMax(1, rows) - 1)
            .arg(from);
    };
    const SqlCondition w = walkTo(end, {});
    Parts near;
    near.add(few + QStringLiteral(" and (select count(*) from w) < ") + n);
    near.add(k + QStringLiteral(" > ") + end);
    near.add(k + QStringLiteral(" <= coalesce(%1, %2)").arg(rangeEnd, lastKey));
    const SqlCondition x = indexed(near);
    Parts far;
    far.add(QStringLiteral("(select count(*) from w) + (select count(*) from x) < ") + n);
    far.add(order + QStringLiteral(" > (case when %1 then %2 else %3 end)").arg(few, rangeEnd, end));
    const SqlCondition r = indexed(far);
    return {o + QStringLiteral(" in (with ") + bound(QStringLiteral("e1"), s.walkRows) + QStringLiteral(", ") +
                bound(QStringLiteral("e2"), s.rangeRows) + QStringLiteral(", w as (") + w.sql +
                QStringLiteral("), x as (") + x.sql +
                QStringLiteral(") select w.%1 from w union all select x.%1 from x union all ").arg(key) + r.sql +
                QStringLiteral(")"),
            afterBind + afterBind + w.binds + x.binds + r.binds};
}

QString keyOrderSort(const KeyOrderSearch& s, const QString& outer) {
    const QString k = (outer.isEmpty() ? name(s.alias) : name(outer)) + QLatin1Char('.') + name(s.key);
    return s.textKey ? k + QStringLiteral(" || ''") : k + QStringLiteral(" + 0");
}

ResultTable keyOrderPage(Database& db, const KeyOrderSearch& s, const QVariant& after, int limit) {
    const SqlCondition c = keyOrderCondition(s, after, limit);
    return db.select(QStringLiteral("select %1 from %2 %3 where %4 order by %5 limit %6")
                         .arg(s.columns, source(s.table), name(s.alias), c.sql, keyOrderSort(s))
                         .arg(qMax(0, limit)),
                     c.binds);
}

namespace {
SqlCondition whereAll(const KeyOrderSearch& s, const QVariant& after = {}) {
    Parts where;
    if (!after.isNull()) where.add(name(s.alias) + QLatin1Char('.') + name(s.key) + QStringLiteral(" > ?"), {after});
    where.add(s.indexed);
    where.add(s.others);
    const SqlCondition c = where.joined();
    return {c.sql.isEmpty() ? QString() : QStringLiteral(" where ") + c.sql, c.binds};
}

// A capped list in windows of keys (key_order_search.h). A row the index gives,
// fetched, tested and sorted, costs about as much as kIndexCost keys read in key
// order and tested (measured on both databases): below a share of 1/kIndexCost the
// index is asked, for at most the rows that cost what reading on to the cap does
// (left / share keys). A window is made kWindowMargin longer than the share says, so
// that a share a little lower further on seldom needs one more window. The first
// window is short (kFirstWindow keys at most): it only tells the share, and a
// rare term's rest, read beside the list's first page, then costs that page little.
constexpr double kIndexCost = 3;
constexpr double kWindowMargin = 1.1;
constexpr int kFirstWindow = 256;
constexpr qint64 kMostRows = std::numeric_limits<int>::max() - 1;

// Either the rows of a capped read, in key order, or how many there are.
struct CappedRead {
    bool countOnly = false;
    ResultTable rows;
    int count = 0;
};

void readCapped(Database& db, const KeyOrderSearch& s, QVariant from, int limit, CappedRead& out) {
    const QString table = name(s.table), alias = name(s.alias), key = name(s.key);
    const QString k = alias + QLatin1Char('.') + key;
    const QString rowsFrom = QStringLiteral(" from %1 %2 where ").arg(source(s.table), alias);
    auto add = [&](ResultTable rows, int most) {
        if (rows.rowCount() > most) rows.rows.resize(most);
        out.count += rows.rowCount();
        if (out.rows.columns.isEmpty()) out.rows.columns = rows.columns;
        out.rows.rows << std::move(rows.rows);
    };
    // How many of `where`'s rows there are, `most` at most.
    auto count = [&](const SqlCondition& where, qint64 most) {
        return db.scalar(QStringLiteral("select count(*) from (select 1 as one") + rowsFrom + where.sql +
                             QStringLiteral(" limit ?) c"),
                         where.binds + QVariantList{most})
            .toInt();
    };
    // The key `rows` keys past `from` (null: fewer are left).
    auto keyAfter = [&](const QVariant& at, qint64 rows) {
        const bool past = !at.isNull();
        return db.scalar(QStringLiteral("select %2.%1 from %4%3 order by %2.%1 limit 1 offset ?")
                             .arg(key, table, past ? QStringLiteral(" where %1.%2 > ?").arg(table, key) : QString(),
                                  source(s.table)),
                         (past ? QVariantList{at} : QVariantList{}) + QVariantList{rows - 1});
    };

    bool asked = false;
    qint64 window = qBound(1, s.walkRows, kFirstWindow);
    for (int left = limit; left > 0;) {
        const QVariant end = keyAfter(from, window);
        Parts walk;
        if (!from.isNull()) walk.add(k + QStringLiteral(" > ?"), {from});
        if (!end.isNull()) walk.add(k + QStringLiteral(" <= ?"), {end});
        walk.add(s.walked);
        walk.add(s.others);
        const SqlCondition w = walk.joined();
        const int before = out.count;
        if (out.countOnly)
            out.count += count(w, left);
        else
            add(db.select(QStringLiteral("select ") + s.columns + rowsFrom + w.sql +
                              QStringLiteral(" order by %1 limit ?").arg(k),
                          w.binds + QVariantList{left}),
                left);
        const int got = out.count - before;
        left -= got;
        if (left == 0 || end.isNull()) return;
        from = end;

        const double share = double(got) / double(window);
        if (!asked && share * kIndexCost < 1) {
            asked = true;
            // The index's rows past the window, unless they are more than reading on is worth.
            const qint64 most =
                share > 0 ? qMin(kMostRows, qint64(std::ceil(double(left) / (share * kIndexCost)))) : kMostRows;
            Parts rest;
            rest.add(k + QStringLiteral(" > ?"), {from});
            rest.add(s.indexed);
            rest.add(s.others);
            const SqlCondition r = rest.joined();
            if (out.countOnly) {
                const int n = count(r, most + 1);
                if (n <= most) {
                    out.count += qMin(n, left);
                    return;
                }
            } else {
                ResultTable rows = db.select(QStringLiteral("select q.* from (select ") + s.columns + rowsFrom + r.sql +
                                                 QStringLiteral(" limit ?) q order by q.%1").arg(key),
                                             r.binds + QVariantList{most + 1});
                if (rows.rowCount() <= most) return add(std::move(rows), left);
            }
        }
        window = share > 0 ? qMin(kMostRows, qint64(std::ceil(double(left) / share * kWindowMargin))) : 2 * window;
        window = qMin(kMostRows, qMax<qint64>(window, 1));
    }
}

}  // namespace

ResultTable keyOrderAll(Database& db, const KeyOrderSearch& s, const QVariant& after, int limit) {
    if (limit > 0 && s.walk) {
        CappedRead read;
        readCapped(db, s, after, limit, read);
        return read.rows;
    }
    const SqlCondition w = whereAll(s, after);
    QString sql = QStringLiteral("select %1 from %2 %3").arg(s.columns, source(s.table), name(s.alias)) + w.sql +
                  QStringLiteral(" order by %1.%2").arg(name(s.alias), name(s.key));
    QVariantList binds = w.binds;
    if (limit >= 0) {
        sql += QStringLiteral(" limit ?");
        binds << limit;
    }
    return db.select(sql, binds);
}

int textRangeRows(Kind kind) { return kind == Kind::SQLite ? 0 : KeyOrderSearch{}.rangeRows; }

int keyOrderCount(Database& db, const KeyOrderSearch& s, int limit) {
    const SqlCondition w = whereAll(s);
    const QString from = QStringLiteral(" from %1 %2").arg(source(s.table), name(s.alias)) + w.sql;
    if (limit < 0) return db.scalar(QStringLiteral("select count(*)") + from, w.binds).toInt();
    if (limit > 0 && s.walk) {
        CappedRead read;
        read.countOnly = true;
        readCapped(db, s, {}, limit, read);
        return read.count;
    }
    return db.scalar(QStringLiteral("select count(*) from (select 1 as one") + from + QStringLiteral(" limit ?) c"),
                     w.binds + QVariantList{limit})
        .toInt();
}

}  // namespace folium::db
