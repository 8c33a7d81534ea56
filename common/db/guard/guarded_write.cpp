/*
 * Runs one keyed update and, only when that update changed its row, a queued list of inserts and
 * deletes. The constructor checks that the guard is an update. insert and remove add followers in
 * call order and touch no database. run does the writing, inside whatever transaction the caller
 * holds. On SQLite it reads the update's changed-row count and then runs each follower as its own
 * statement. On PostgreSQL it folds everything into one data-modifying with statement, where each
 * follower is gated on the update's returned row.
 */
#include "common/db/guard/guarded_write.h"

namespace folium::db {

GuardedWrite::GuardedWrite(const QString& update, const QVariantList& binds) : m_update(update), m_binds(binds) {
    // Only the leading word is checked. The PostgreSQL form appends " returning 1" to this text,
    // so it has to be an update that can take that clause.
    if (!m_update.trimmed().startsWith(QLatin1String("update "), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("GuardedWrite: the guard must be an update"), m_update);
}

GuardedWrite& GuardedWrite::insert(const QString& table, const QStringList& columns, const QVariantList& values) {
    // An empty column list is refused because run tells an insert from a delete only by whether
    // columns is empty. A count mismatch would leave the ? marks and the binds out of step.
    if (columns.isEmpty() || columns.size() != values.size())
        throw DbError(QStringLiteral("GuardedWrite: %1 column(s), %2 value(s)").arg(columns.size()).arg(values.size()),
                      table);
    for (const QString& c : columns)
        if (!isPlainIdentifier(c)) throw DbError(QStringLiteral("GuardedWrite: no column name: ") + c, table);
    // Table and column names are pasted into the SQL text, so they must be plain identifiers.
    if (!isPlainIdentifier(table)) throw DbError(QStringLiteral("GuardedWrite: no table name: ") + table);
    // An insert's values travel in the binds field, and its where stays empty.
    m_followers << Follower{table, columns, {}, values};
    return *this;
}

GuardedWrite& GuardedWrite::remove(const QString& table, const QString& where, const QVariantList& binds) {
    if (!isPlainIdentifier(table)) throw DbError(QStringLiteral("GuardedWrite: no table name: ") + table);
    // The where text and its binds are kept as given and spliced into the delete; only the table
    // name is checked.
    m_followers << Follower{table, {}, where, binds};
    return *this;
}

bool GuardedWrite::run(Database& db) const {
    if (db.kind() == Kind::SQLite) {
        // The changed-row count is the guard here: zero means the keyed row no longer matched, and
        // no follower runs.
        if (db.execute(m_update, m_binds) == 0) return false;
        for (const Follower& f : m_followers) {
            if (f.columns.isEmpty()) {
                db.execute(QStringLiteral("delete from %1 where %2").arg(f.table, f.where), f.binds);
            } else {
                // One ? per column: three columns give "?,?,?," and chopping the last character
                // leaves "?,?,?".
                const QString places = QStringLiteral("?,").repeated(f.columns.size()).chopped(1);
                db.execute(QStringLiteral("insert into %1 (%2) values(%3)").arg(f.table, f.columns.join(u','), places),
                           f.binds);
            }
        }
        return true;
    }
    // with g as (update ... returning 1),
    //      w1 as (insert into t (a,b) select ?,? where exists (select 1 from g)),
    //      w2 as (delete from u where (...) and exists (select 1 from g))
    // select count(*) from g
    // PostgreSQL runs every part once, whether the last select reads it or not.
    QString sql = QStringLiteral("with g as (") + m_update + QStringLiteral(" returning 1)");
    // Binds follow the placeholders in text order: the update's first, then each follower's in the
    // order they were added.
    QVariantList binds = m_binds;
    for (int i = 0; i < m_followers.size(); ++i) {
        const Follower& f = m_followers[i];
        sql += QStringLiteral(", w%1 as (").arg(i + 1);
        if (f.columns.isEmpty()) {
            // The parentheses keep an "or" inside the caller's where from escaping the exists
            // gate.
            sql += QStringLiteral("delete from %1 where (%2) and exists (select 1 from g))").arg(f.table, f.where);
        } else {
            const QString places = QStringLiteral("?,").repeated(f.columns.size()).chopped(1);
            // The values take the columns' types, as in insert ... values.
            sql += QStringLiteral("insert into %1 (%2) select %3 where exists (select 1 from g))")
                       .arg(f.table, f.columns.join(u','), places);
        }
        binds += f.binds;
    }
    sql += QStringLiteral(" select count(*) from g");
    const ResultTable counted = db.writeReturning(sql, binds);
    // A single row with a positive count means the update changed its row; any other result counts
    // as nothing written.
    return counted.rowCount() == 1 && counted.rows[0][0].toInt() > 0;
}

}  // namespace folium::db
