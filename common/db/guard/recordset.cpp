/*
 * Holds the rows of one select in memory behind a cursor, lets them be changed, added and deleted
 * locally, and writes the changes back in one transaction with updateBatch. Each Record keeps its
 * current values, its values as read, a bit per column set by setValue, a state, and an ordinal in
 * reading order that lets a deleted row return to its place. open marks the table's own columns
 * writable and records the key columns and the database, which rereadRow, changedMeanwhile and
 * updateBatch need. Writes compare against the values as read, so a row another session changed
 * meanwhile is reported as a conflict.
 */
#include "common/db/guard/recordset.h"

#include "common/db/dates.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/schema/table.h"

#include <QHash>
#include <algorithm>

namespace folium::db {

namespace {

const char* kNoCurrentRow = "没有当前记录（BOF 或 EOF 为真，或当前记录已被删除）";

// Two nulls match, and a null matches nothing else. Values of different types compare by text, so
// an int 5 and the string "5" are equal.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    if (a.metaType() == b.metaType()) return a == b;
    return a.toString() == b.toString();
}

}  // namespace

Recordset Recordset::read(Database& db, const QString& sql, const QVariantList& binds) {
    ResultTable t = db.select(sql, binds);
    Recordset rs;
    rs.m_columns = t.columns;
    for (QVariantList& values : t.rows) rs.appendRead(std::move(values));
    rs.openRead();
    return rs;
}

void Recordset::appendRead(QVariantList values) {
    const int n = columnCount();
    Record row;
    row.values = std::move(values);
    while (row.values.size() < n) row.values << QVariant();
    row.original = row.values;
    row.touched = QBitArray(n);
    // The ordinal keeps reading order. restoreDeleted and cancelBatch put rows back by it.
    row.ordinal = m_nextOrdinal++;
    m_rows << std::move(row);
}

void Recordset::openRead() {
    // Nothing is writable here; only open marks the table's columns, so a set made by read or
    // fromTable cannot be written back.
    m_writable = QList<bool>(columnCount(), false);
    m_open = true;
    // The cursor starts on the first row. With no rows it stands at -1, where bof and eof both
    // hold.
    m_pos = m_rows.isEmpty() ? -1 : 0;
}

Recordset Recordset::open(Database& db, const QString& sql, const QVariantList& binds, const QString& tableName,
                          const QStringList& keyColumns) {
    QString baseTable = tableName.trimmed();
    // A name in brackets or double quotes loses them: "[user]" becomes user.
    if ((baseTable.startsWith(QLatin1Char('[')) && baseTable.endsWith(QLatin1Char(']'))) ||
        (baseTable.startsWith(QLatin1Char('"')) && baseTable.endsWith(QLatin1Char('"'))))
        baseTable = baseTable.mid(1, baseTable.size() - 2);  // [user] and "user" name the table user
    if (!isPlainIdentifier(baseTable)) throw DbError(QStringLiteral("recordset: not a table name: %1").arg(baseTable));
    if (keyColumns.isEmpty()) throw DbError(QStringLiteral("recordset on %1: no key columns").arg(baseTable));
    Recordset rs = read(db, sql, binds);
    rs.m_db = &db;
    rs.m_table = baseTable.toLower();
    // Without a definition for the table, every selected name that is a plain identifier counts as
    // writable, and a column called id (any case) is the generated id. With a definition, only its
    // columns count, and the id is the column of type Id.
    const TableDef* def = findTable(baseTable);
    for (int i = 0; i < rs.m_columns.size(); ++i) {
        const QString& name = rs.m_columns[i];
        bool inTable = isPlainIdentifier(name);
        bool isId = name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
        if (def && inTable) {
            inTable = false;
            for (const Column& c : def->columns)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0) {
                    inTable = true;
                    isId = c.type == ColumnType::Id;
                }
        }
        rs.m_writable[i] = inTable;
        // Each later column that qualifies replaces an earlier one, so the last one seen is the
        // id.
        if (inTable && isId) rs.m_idColumn = i;
    }
    // Columns the definition always compares on update count only when they were selected and are
    // writable.
    if (def)
        for (const Column& c : def->columns)
            if (c.comparedOnUpdate)
                if (const int i = rs.columnIndex(c.name); i >= 0 && rs.m_writable[i]) rs.m_comparedOnUpdate << i;
    for (const QString& key : keyColumns) {
        const int k = rs.columnIndex(key);
        // whereKey names each key column against the table by its value as read, so a key has to
        // be a selected, writable column.
        if (k < 0 || !rs.m_writable[k])
            throw DbError(QStringLiteral("recordset on %1: key column %2 is not selected").arg(baseTable, key));
        rs.m_keys << k;
    }
    return rs;
}

Recordset Recordset::openReadOnly(Database& db, const QString& sql, const QVariantList& binds) {
    return read(db, sql, binds);
}

Recordset Recordset::fromTable(const ResultTable& table) {
    Recordset rs;
    rs.m_columns = table.columns;
    for (const QVariantList& values : table.rows) rs.appendRead(values);
    rs.openRead();
    return rs;
}

// Resetting to a default-constructed set also drops the database link and all pending changes.
void Recordset::close() { *this = Recordset(); }

int Recordset::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Recordset::requireColumn(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0) throw DbError(QStringLiteral("记录集中没有字段 %1").arg(name));
    return i;
}

bool Recordset::bof() const { return m_rows.isEmpty() || m_pos < 0; }
bool Recordset::eof() const { return m_rows.isEmpty() || m_pos >= m_rows.size(); }

Recordset::Record& Recordset::current() {
    // After deleteCurrent the position already indexes the following row, so until the cursor
    // moves there is no current row.
    if (!m_open || m_onDeleted || bof() || eof()) throw DbError(QString::fromUtf8(kNoCurrentRow));
    return m_rows[m_pos];
}

const Recordset::Record& Recordset::current() const {
    if (!m_open || m_onDeleted || bof() || eof()) throw DbError(QString::fromUtf8(kNoCurrentRow));
    return m_rows[m_pos];
}

QVariant Recordset::value(int column) const {
    const Record& row = current();
    if (column < 0 || column >= m_columns.size())
        throw DbError(QStringLiteral("记录集中没有第 %1 个字段").arg(column));
    return row.values[column];
}

QVariant Recordset::value(const QString& column) const { return value(requireColumn(column)); }

Row Recordset::row() const { return Row(m_columns, current().values); }

QVariant Recordset::valueAt(int row, int column) const {
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        throw DbError(QStringLiteral("记录集中没有第 %1 行第 %2 个字段").arg(row).arg(column));
    return m_rows[row].values[column];
}

void Recordset::setValue(int column, const QVariant& value) {
    Record& row = current();
    if (column < 0 || column >= m_columns.size())
        throw DbError(QStringLiteral("记录集中没有第 %1 个字段").arg(column));
    row.values[column] = value;
    row.touched.setBit(column);
    if (row.state == RowState::Unchanged) row.state = RowState::Modified;
}

void Recordset::setValue(const QString& column, const QVariant& value) { setValue(requireColumn(column), value); }

void Recordset::setPosition(int row) {
    m_onDeleted = false;
    // Positions are clamped to -1 (before the start) through size (past the end): with 3 rows,
    // setPosition(7) gives 3, which is eof.
    m_pos = std::clamp(row, -1, int(m_rows.size()));
}

void Recordset::moveFirst() { setPosition(m_rows.isEmpty() ? -1 : 0); }
void Recordset::moveLast() { setPosition(int(m_rows.size()) - 1); }

void Recordset::moveNext() {
    // The deletion shifted the next row into m_pos, so staying put is the step forward.
    if (m_onDeleted) setPosition(m_pos);  // the row after the deleted one now stands here
    else setPosition(m_pos + 1);
}

void Recordset::movePrevious() { setPosition(m_pos - 1); }

bool Recordset::find(const QString& column, const QVariant& value) {
    const int c = requireColumn(column);
    // The search includes the current row. From before the start it begins at 0; after a deletion
    // it begins at the row that took the deleted one's place. A miss leaves the cursor at eof.
    int start = m_onDeleted ? m_pos : std::max(m_pos, 0);
    for (int r = start; r < m_rows.size(); ++r)
        if (sameValue(m_rows[r].values[c], value)) {
            setPosition(r);
            return true;
        }
    setPosition(int(m_rows.size()));
    return false;
}

void Recordset::addNew() {
    if (!m_open) throw DbError(QStringLiteral("记录集未打开"));
    Record row;
    const int n = int(m_columns.size());
    // A new row starts as all nulls with nothing touched; the insert later writes only the touched
    // columns.
    row.values = QVariantList(n);
    row.original = row.values;
    row.touched = QBitArray(n);
    row.state = RowState::New;
    row.ordinal = m_nextOrdinal++;
    m_rows << std::move(row);
    setPosition(int(m_rows.size()) - 1);
}

void Recordset::addNew(const QVariantMap& values) {
    addNew();
    // A QVariantMap iterates in key order, and each name goes through requireColumn, which throws
    // for a column the set lacks.
    for (auto it = values.begin(); it != values.end(); ++it) setValue(it.key(), it.value());
}

void Recordset::deleteCurrent() {
    current();  // throws without a current row
    Record row = m_rows.takeAt(m_pos);
    // A row that was never in the database simply disappears. Any other row is kept with its
    // values as read, so updateBatch can delete it.
    if (row.state != RowState::New) m_deleted << std::move(row);
    m_onDeleted = true;
}

QVariantList Recordset::deletedValues(const QString& column) const {
    const int c = requireColumn(column);
    QVariantList values;
    for (const Record& r : m_deleted) values << r.original[c];
    return values;
}

int Recordset::restoreDeleted(int index) {
    if (index < 0 || index >= m_deleted.size())
        throw DbError(QStringLiteral("记录集中没有第 %1 个删除的记录").arg(index));
    Record row = m_deleted.takeAt(index);
    const auto at = std::find_if(m_rows.begin(), m_rows.end(),
                                 [&row](const Record& r) { return r.ordinal > row.ordinal; });
    const int position = int(at - m_rows.begin());
    m_rows.insert(position, std::move(row));
    setPosition(position);
    return position;
}

QVariantList Recordset::keyOf(const Record& row) const {
    QVariantList key;
    // Keys come from the values as read, so a row whose key column was edited is still found by
    // the key the database holds.
    for (int k : m_keys) key << row.original[k];
    return key;
}

int Recordset::rereadRow(const QVariantList& key) {
    if (!isUpdatable()) throw DbError(QStringLiteral("只读记录集不能重新读取"));
    const auto sameKey = [&](const Record& r) {
        const QVariantList own = keyOf(r);
        if (own.size() != key.size()) return false;
        for (int i = 0; i < own.size(); ++i)
            if (!sameValue(own[i], key[i])) return false;
        return true;
    };
    int index = -1;
    // Deleted rows are searched first and restored, then rows already read. A new row has no
    // stored key, so it is never matched. The return is -2 when no row here has the key.
    for (int i = 0; i < m_deleted.size() && index < 0; ++i)
        if (sameKey(m_deleted[i])) index = restoreDeleted(i);
    for (int i = 0; i < m_rows.size() && index < 0; ++i)
        if (m_rows[i].state != RowState::New && sameKey(m_rows[i])) index = i;
    if (index < 0) return -2;

    Record& row = m_rows[index];
    QList<int> columns;
    QStringList names;
    for (int c = 0; c < m_columns.size(); ++c)
        if (writable(c)) {
            columns << c;
            names << m_db->dialect().quoteIdentifier(m_columns[c]);
        }
    QVariantList binds;
    const QString where = whereKey(row, &binds);
    const ResultTable now = m_db->select(
        QStringLiteral("select %1 from %2 where %3")
            .arg(names.join(QStringLiteral(", ")), m_db->dialect().quoteIdentifier(m_table), where),
        binds);
    // When the database no longer has exactly one row for the key, the row is dropped, the cursor
    // moves to the row that took its place (or eof), and -1 is returned.
    if (now.rowCount() != 1) {
        m_rows.removeAt(index);
        setPosition(std::min(index, int(m_rows.size())));
        return -1;
    }
    // Columns that are not writable keep their old values, because only writable ones were
    // selected.
    for (int i = 0; i < columns.size(); ++i) row.values[columns[i]] = now.rows[0].value(i);
    row.original = row.values;
    // The reread row holds no pending change, just as if it had been read just now.
    row.touched.fill(false);
    row.state = RowState::Unchanged;
    setPosition(index);
    return index;
}

QList<QVariantList> Recordset::changedMeanwhile() const {
    QList<QVariantList> keys;
    if (!m_open || !isUpdatable()) return keys;
    const Dialect& d = m_db->dialect();
    // Whether the row's key finds one row that still holds `columns` as read.
    const auto asRead = [&](const Record& row, const QList<int>& columns) {
        QVariantList binds;
        QString where = whereKey(row, &binds);
        for (int c : columns) {
            where += QStringLiteral(" and ") + d.nullSafeEquals(d.quoteIdentifier(m_columns[c]), QStringLiteral("?"));
            binds << row.original[c];
        }
        return m_db->scalar(QStringLiteral("select count(*) from %1 where %2").arg(d.quoteIdentifier(m_table), where),
                            binds)
                   .toInt() == 1;
    };
    // What the batch compares: every column of a deletion, the changed and always
    // compared columns of an update.
    for (const Record& row : m_deleted) {
        QList<int> columns;
        for (int c = 0; c < m_columns.size(); ++c)
            if (writable(c)) columns << c;
        // A deletion checks every writable column, the same comparison updateBatch makes before
        // deleting.
        if (!asRead(row, columns)) keys << keyOf(row);
    }
    for (const Record& row : m_rows) {
        if (row.state != RowState::Modified) continue;
        QList<int> columns;
        for (int c = 0; c < m_columns.size(); ++c)
            if (row.touched.testBit(c) && writable(c) && !sameValue(row.values[c], row.original[c])) columns << c;
        if (columns.isEmpty()) continue;
        // The columns that are always compared join the check, even when the row did not change
        // them.
        for (int c : m_comparedOnUpdate)
            if (!columns.contains(c)) columns << c;
        if (!asRead(row, columns)) keys << keyOf(row);
    }
    return keys;
}

RowState Recordset::rowState(int row) const {
    if (row < 0 || row >= m_rows.size()) throw DbError(QStringLiteral("记录集中没有第 %1 行").arg(row));
    return m_rows[row].state;
}

int Recordset::pendingCount() const {
    int n = int(m_deleted.size());
    // The bool adds 1 for each new or modified row, and each deleted row counts once as well.
    for (const Record& r : m_rows) n += r.state != RowState::Unchanged;
    return n;
}

bool Recordset::hasPendingChanges() const { return pendingCount() > 0; }

void Recordset::cancelBatch() {
    QList<Record> rows;
    for (Record& r : m_rows)
        if (r.state != RowState::New) rows << std::move(r);
    // Deleted rows come back, and like every other row they revert to their values as read. New
    // rows are dropped.
    for (Record& r : m_deleted) rows << std::move(r);  // a deleted row may have been changed first
    for (Record& r : rows) {
        r.values = r.original;
        r.touched.fill(false);
        r.state = RowState::Unchanged;
    }
    // Sorting by ordinal restores reading order whatever order the rows were deleted or restored
    // in.
    std::stable_sort(rows.begin(), rows.end(), [](const Record& a, const Record& b) { return a.ordinal < b.ordinal; });
    m_rows = std::move(rows);
    m_deleted.clear();
    moveFirst();
}

// QList::value returns false for an index out of range, so a set with no marks is writable
// nowhere.
bool Recordset::writable(int column) const { return m_writable.value(column, false); }

QString Recordset::whereKey(const Record& row, QVariantList* binds) const {
    QStringList terms;
    for (int k : m_keys) {
        const QVariant v = row.original[k];
        // A null never satisfies "=?" in SQL, so a null key value is matched with "is null" and
        // takes no bind.
        if (v.isNull()) {
            terms << m_db->dialect().quoteIdentifier(m_columns[k]) + QStringLiteral(" is null");
        } else {
            terms << m_db->dialect().quoteIdentifier(m_columns[k]) + QStringLiteral("=?");
            *binds << v;
        }
    }
    return terms.join(QStringLiteral(" and "));
}

// Writes deletions, then updates, then inserts, in one transaction, and clears the pending state
// only after the commit. Failures surface as BatchError with the row's index (-1 for a deleted row
// or the commit), a kind (failed, referenced or conflict) and, where it is known, the row's key.
void Recordset::updateBatch() {
    if (!m_open) throw DbError(QStringLiteral("记录集未打开"));
    if (!isUpdatable()) throw DbError(QStringLiteral("只读记录集不能保存"));
    if (!hasPendingChanges()) return;
    const Dialect& d = m_db->dialect();
    const QString table = d.quoteIdentifier(m_table);
    const QString conflict = rowChangedMessage();
    using Batch = BatchError::Kind;
    // A statement's failure; a row the references refuse is told as such, with its key.
    const auto failed = [this](const DbError& e, int rowIndex, const Record* row) {
        if (!isReferenceRefusal(e)) return BatchError(e.message(), rowIndex, Batch::Failed, e.statement(), e.code());
        QVariantList key;
        if (row)
            for (int k : std::as_const(m_keys))
                key << (row->state == RowState::New ? row->values[k] : row->original[k]);
        return BatchError(referenceRefusalMessage(), rowIndex, Batch::Referenced, e.statement(), e.code(), key);
    };
    // Rows that produce the same statement text reuse one prepared query: two rows that change the
    // same columns prepare once.
    QHash<QString, QSqlQuery> prepared;  // one prepared statement per statement shape
    auto run = [&](const QString& sql, const QVariantList& binds, int rowIndex, const Record& row) -> QSqlQuery& {
        auto it = prepared.find(sql);
        if (it == prepared.end()) {
            try {
                it = prepared.insert(sql, m_db->prepare(sql));
            } catch (const DbError& e) {
                throw BatchError(e.message(), rowIndex, Batch::Failed, e.statement());
            }
        }
        Database::bind(*it, binds);
        try {
            m_db->run(*it);
        } catch (const DbError& e) {
            throw failed(e, rowIndex, &row);
        }
        return *it;
    };

    QList<std::pair<int, QVariant>> newIds;
    Transaction tx(*m_db);
    for (const Record& row : std::as_const(m_deleted)) {
        // The row goes only while it holds every column as read.
        QStringList keyColumns, columns;
        QVariantList key, asRead;
        for (int k : m_keys) {
            keyColumns << m_columns[k];
            key << row.original[k];
        }
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!writable(c)) continue;
            columns << m_columns[c];
            asRead << row.original[c];
        }
        try {
            DeleteAsRead(m_table, keyColumns, key).check(columns, asRead).run(*m_db);
        } catch (const RowChangedError& e) {
            // A deleted row has no position left, so the index is -1; its key identifies it.
            throw BatchError(conflict, -1, Batch::Conflict, e.statement(), e.code(), key);
        } catch (const DbError& e) {
            throw failed(e, -1, &row);
        }
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        const Record& row = m_rows[r];
        if (row.state != RowState::Modified) continue;
        QStringList sets, checks;
        QVariantList setBinds, checkBinds;
        QList<int> checked;
        for (int c = 0; c < m_columns.size(); ++c) {
            // A column is written only when it was set, belongs to the table and really differs
            // from its value as read.
            if (!row.touched.testBit(c) || !writable(c) || sameValue(row.values[c], row.original[c])) continue;
            const QString col = d.quoteIdentifier(m_columns[c]);
            sets << col + QStringLiteral("=?");
            setBinds << row.values[c];
            checks << d.nullSafeEquals(col, QStringLiteral("?"));
            checkBinds << row.original[c];
            checked << c;
        }
        if (sets.isEmpty()) continue;
        for (int c : std::as_const(m_comparedOnUpdate)) {
            if (checked.contains(c)) continue;
            checks << d.nullSafeEquals(d.quoteIdentifier(m_columns[c]), QStringLiteral("?"));
            checkBinds << row.original[c];
        }
        // Binds follow the text: the set values, then the key's, then the values as read that the
        // checks compare.
        QVariantList binds = setBinds;
        QString where = whereKey(row, &binds);
        for (const QString& check : checks) where += QStringLiteral(" and ") + check;
        binds += checkBinds;
        const QString sql = QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QStringLiteral(", ")), where);
        // Any count other than 1 means the key no longer finds a row that still holds the compared
        // values as read, and that is reported as a conflict.
        if (run(sql, binds, r, row).numRowsAffected() != 1)
            throw BatchError(conflict, r, Batch::Conflict, sql, {}, keyOf(row));
    }
    for (int r = 0; r < m_rows.size(); ++r) {
        const Record& row = m_rows[r];
        if (row.state != RowState::New) continue;
        QStringList cols, marks;
        QVariantList binds;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (!writable(c) || !row.touched.testBit(c)) continue;
            // A null id is left out so the database assigns one.
            if (c == m_idColumn && row.values[c].isNull()) continue;
            cols << d.quoteIdentifier(m_columns[c]);
            marks << QStringLiteral("?");
            binds << row.values[c];
        }
        QString sql = cols.isEmpty()
                          ? QStringLiteral("insert into %1 default values").arg(table)
                          : QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        const bool wantId = m_idColumn >= 0 && row.values[m_idColumn].isNull();
        // PostgreSQL hands the new id back through "returning"; SQLite reports it through
        // lastInsertId.
        if (wantId && m_db->kind() == Kind::PostgreSQL)
            sql += QStringLiteral(" returning ") + d.quoteIdentifier(m_columns[m_idColumn]);
        QSqlQuery& q = run(sql, binds, r, row);
        if (wantId) {
            QVariant id;
            if (m_db->kind() == Kind::PostgreSQL) id = q.next() ? q.value(0) : QVariant();
            else id = q.lastInsertId();
            // The ids are kept aside and stored only after the commit succeeds, so a failed batch
            // leaves the rows as they were.
            newIds << std::pair{r, id};
        }
    }
    prepared.clear();
    try {
        tx.commit();
    } catch (const DbError& e) {
        // A failed commit belongs to no single row, so it carries index -1 and no key.
        throw failed(e, -1, nullptr);
    }

    for (const auto& [r, id] : newIds) m_rows[r].values[m_idColumn] = id;
    for (Record& row : m_rows) {
        // After the commit every row holds its values as read again, with nothing touched or
        // pending.
        row.original = row.values;
        row.touched.fill(false);
        row.state = RowState::Unchanged;
    }
    m_deleted.clear();
}

}  // namespace folium::db
