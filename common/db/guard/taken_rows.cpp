/*
 * Takes rows out of one table with delete ... returning and, for each taken row, writes one row
 * into each insertEach table, after an optional update. The constructor, alsoUpdate and insertEach
 * check names and references up front, so run only assembles text. On SQLite, run executes the
 * update, then the delete, sorts the returned rows in memory and runs each insert once per row. On
 * PostgreSQL it folds everything into one "with" statement whose last select returns the taken
 * rows in order. An insert value is either a bound constant or a returned item, looked up by name
 * in each taken row.
 */
#include "common/db/guard/taken_rows.h"

#include <algorithm>

namespace folium::db {

namespace {

// Table, column and returned names are pasted into SQL text, so anything isPlainIdentifier rejects
// stops here, with the role (table, column, returned) in the message.
void checkName(const QString& name, const QString& what) {
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("TakenRows: no %1 name: ").arg(what) + name);
}

// Ascending, Nulls first; values of one column are of one kind.
bool before(const QVariant& a, const QVariant& b) {
    // A null sorts before any non-null value, and two nulls are neither before the other:
    // before(null, 3) is true, before(3, null) is false, before(null, null) is false.
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    // An Equal or Unordered result counts as not before in both directions, so such rows keep
    // their relative place under the stable sort in run.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

}  // namespace

// The where text and its binds are kept as given. Only names are checked, and every order name
// must be a returned item, because run finds sort keys by position in the returned names on SQLite
// and writes them as d.name on PostgreSQL.
TakenRows::TakenRows(const QString& table, const QString& where, const QVariantList& binds,
                     const QList<Item>& returning, const QStringList& order)
    : m_table(table), m_where(where), m_binds(binds), m_returning(returning), m_order(order) {
    checkName(table, QStringLiteral("table"));
    for (const Item& i : returning) checkName(i.name, QStringLiteral("returned"));
    // An order name that is not among the returned items is refused here, because run looks it up
    // with names.indexOf.
    for (const QString& o : order)
        if (std::none_of(returning.begin(), returning.end(), [&](const Item& i) { return i.name == o; }))
            throw DbError(QStringLiteral("TakenRows: the order names no returned item: ") + o, table);
}

// Only checks that the trimmed text starts with "update ", in any case. A second call replaces the
// first update and its binds.
TakenRows& TakenRows::alsoUpdate(const QString& update, const QVariantList& binds) {
    if (!update.trimmed().startsWith(QLatin1String("update "), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("TakenRows: not an update"), update);
    m_update = update;
    m_updateBinds = binds;
    return *this;
}

// Each call appends one more insert, and run executes them in call order. The columns must be
// non-empty and pair one to one with the values, and every Column value must name a returned item.
TakenRows& TakenRows::insertEach(const QString& table, const QStringList& columns, const QList<Value>& values) {
    checkName(table, QStringLiteral("table"));
    for (const QString& c : columns) checkName(c, QStringLiteral("column"));
    if (columns.isEmpty() || columns.size() != values.size())
        throw DbError(QStringLiteral("TakenRows: %1 column(s), %2 value(s)").arg(columns.size()).arg(values.size()), table);
    for (const Value& v : values)
        if (const Column* c = std::get_if<Column>(&v);
            c && std::none_of(m_returning.begin(), m_returning.end(), [&](const Item& i) { return i.name == c->name; }))
            throw DbError(QStringLiteral("TakenRows: no returned item ") + c->name, table);
    m_inserts << Insert{table, columns, values};
    return *this;
}

// The returning list keeps the order of m_returning: Item{"dzzh"} gives "dzzh", and
// Item{"n","(select ...)"} gives "(select ...) as n". So a returned item's position in names is
// its column index in every result row.
ResultTable TakenRows::run(Database& db) const {
    QStringList returned, names;
    for (const Item& i : m_returning) {
        returned << (i.expression.isEmpty() ? i.name : i.expression + QStringLiteral(" as ") + i.name);
        names << i.name;
    }
    // For example: "delete from lt where tmh=? returning dzzh,jcrq".
    const QString remove = QStringLiteral("delete from %1 where %2 returning %3").arg(m_table, m_where, returned.join(u','));

    if (db.kind() == Kind::SQLite) {
        // The update runs first, so the delete's where and returned expressions see its changes.
        if (!m_update.isEmpty()) db.execute(m_update, m_updateBinds);
        ResultTable t = db.writeReturning(remove, m_binds);
        QList<int> keys;
        // The constructor made every order name a returned name, so no key is -1.
        for (const QString& o : m_order) keys << int(names.indexOf(o));
        // A stable sort keeps rows that are equal on every key in the order the delete returned
        // them.
        std::stable_sort(t.rows.begin(), t.rows.end(), [&](const QVariantList& a, const QVariantList& b) {
            for (int k : keys) {
                if (before(a[k], b[k])) return true;
                if (before(b[k], a[k])) return false;
            }
            return false;
        });
        // The inserts loop is the outer one, so every row for the first insertEach table is
        // written before any row for the second. For three columns the placeholder text is
        // "?,?,?," chopped to "?,?,?".
        for (const Insert& in : m_inserts) {
            const QString sql = QStringLiteral("insert into %1 (%2) values(%3)")
                                    .arg(in.table, in.columns.join(u','), QStringLiteral("?,").repeated(in.columns.size()).chopped(1));
            for (const QVariantList& row : t.rows) {
                QVariantList binds;
                for (const Value& v : in.values) {
                    // A Column value takes the taken row's value at that item's position in names.
                    if (const Column* c = std::get_if<Column>(&v)) binds << row[names.indexOf(c->name)];
                    else binds << std::get<QVariant>(v);
                }
                db.execute(sql, binds);
            }
        }
        // The rows are returned in the same sorted order in which the inserts were written.
        return t;
    }

    // with u as (update ...),
    //      d as (delete ... returning ...),
    //      w1 as (insert into t (a,b,c) select ?, d.x, d.y from d order by ...)
    // select x, y from d order by ...
    // PostgreSQL runs every part once, whether the last select reads it or not.
    QStringList order;
    for (const QString& o : m_order) order << QStringLiteral("d.") + o;
    // With no order names there is no order by clause in the inserts or in the final select.
    const QString orderBy = order.isEmpty() ? QString() : QStringLiteral(" order by ") + order.join(u',');
    QString sql = QStringLiteral("with ");
    QVariantList binds;
    // Positional placeholders require the binds to follow the text: the update's binds first, then
    // the delete's, then each insert's constants in value order.
    if (!m_update.isEmpty()) {
        sql += QStringLiteral("u as (") + m_update + QStringLiteral("), ");
        binds += m_updateBinds;
    }
    sql += QStringLiteral("d as (") + remove + QLatin1Char(')');
    binds += m_binds;
    // Each insert becomes its own named part, w1, w2 and so on, numbered from 1.
    for (int i = 0; i < m_inserts.size(); ++i) {
        const Insert& in = m_inserts[i];
        QStringList values;
        for (const Value& v : in.values) {
            if (const Column* c = std::get_if<Column>(&v)) {
                values << QStringLiteral("d.") + c->name;
            } else {
                values << QStringLiteral("?");  // takes the column's type, as in insert ... values
                binds << std::get<QVariant>(v);
            }
        }
        // For example, columns (tmh,dzzh), values {barcode, column("dzzh")} and order jcrq give
        // "w1 as (insert into ltjl (tmh,dzzh) select ?,d.dzzh from d order by d.jcrq)".
        sql += QStringLiteral(", w%1 as (insert into %2 (%3) select %4 from d%5)")
                   .arg(i + 1)
                   .arg(in.table, in.columns.join(u','), values.join(u','), orderBy);
    }
    QStringList selected;
    for (const QString& n : names) selected << QStringLiteral("d.") + n;
    // Only names are selected, because d already exposes each expression under its name.
    sql += QStringLiteral(" select ") + selected.join(u',') + QStringLiteral(" from d") + orderBy;
    // The whole statement goes out as a single writeReturning call.
    return db.writeReturning(sql, binds);
}

}  // namespace folium::db
