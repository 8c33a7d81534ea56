#pragma once
// A client-side recordset: the rows of one select held in memory, read by field
// name or position, changed locally, and stored in one batch.
//
//   Recordset rs = Recordset::open(db, "select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where kzh=?",
//                                  {kzh}, "scxx", {"tmh"});
//   rs.addNew(); rs.setValue("tmh", "0000123"); ...          // pending insert
//   rs.moveFirst(); rs.setValue("cz", "二楼");                 // pending update
//   rs.deleteCurrent();                                        // pending delete
//   rs.updateBatch();   // all pending changes in one transaction, or none (throws BatchError)
//   rs.cancelBatch();   // or: forget them all
//
// Updates and deletes find their row by the key columns' values as read, and each must
// touch exactly one row (optimistic): an update requires the columns it changes, and the
// columns its table compares on every update (a copy's status, schema/table.h), to still
// hold the values read; a deletion requires every selected column of the table to still
// hold them (db::DeleteAsRead, row_as_read.h). A row that another writer changed or
// removed meanwhile, or a key that matches more than one row, is a conflict: the whole
// batch is rolled back, BatchError (its message rowChangedMessage()) names the row and
// gives its key as read, and the changes stay pending; rereadRow(key) then shows that
// row as it is stored now, so that the form keeps the other changes for the next batch.
// A row the references between the tables refuse
// (schema/table.h: a new row naming a row that is gone, a row deleted while others name
// it) is no conflict: BatchError::isReferenced(), its message referenceRefusalMessage(),
// its key() the row's key as read, so that the form tells which row and why; the batch
// is rolled back and the changes stay pending as well.
// A new row of a table whose key is a generated id gets its id after updateBatch().
// Deleted rows leave the visible rows at once; like ADO, the position stays "on" the
// deleted row until the next move (moveNext then reaches the row that followed it).

#include "common/db/database.h"
#include "common/db/result_table.h"

#include <QBitArray>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace folium::db {

enum class RowState { Unchanged, New, Modified };

class BatchError : public DbError {
public:
    enum class Kind {
        Failed,      // the statement failed: the database's own message
        Conflict,    // the row was changed or removed by another writer
        Referenced,  // the row was refused by a reference between the tables
    };
    BatchError(const QString& message, int row, Kind kind, const QString& statement = {}, const QString& code = {},
               const QVariantList& key = {})
        : DbError(message, statement, code), m_row(row), m_kind(kind), m_key(key) {}
    int row() const { return m_row; }  // visible row index, or -1 for a deleted row
    Kind kind() const { return m_kind; }
    bool isConflict() const { return m_kind == Kind::Conflict; }
    bool isReferenced() const { return m_kind == Kind::Referenced; }
    // The key columns' values of the refused row as read (a new row's as set).
    const QVariantList& key() const { return m_key; }

private:
    int m_row;
    Kind m_kind;
    QVariantList m_key;
};



class Recordset {
public:
    Recordset() = default;  // closed

    // Rows of a select on one base table, storable with updateBatch(). `keyColumns`
    // identify a row of that table and must be among the selected columns.
    static Recordset open(Database& db, const QString& sql, const QVariantList& binds,
                          const QString& baseTable, const QStringList& keyColumns);
    // Rows of any select; changes stay local (updateBatch() refuses).
    static Recordset openReadOnly(Database& db, const QString& sql, const QVariantList& binds = {});
    // A local recordset over rows already read (a routine's result table).
    static Recordset fromTable(const ResultTable& table);

    bool isOpen() const { return m_open; }
    void close();
    bool isUpdatable() const { return m_db != nullptr && !m_table.isEmpty(); }

    // Fields.
    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columnNames() const { return m_columns; }
    int columnIndex(const QString& name) const;  // case-insensitive; -1 when absent
    QVariant value(int column) const;            // current row; throws DbError without one
    QVariant value(const QString& column) const;
    void setValue(int column, const QVariant& value);
    void setValue(const QString& column, const QVariant& value);
    QVariant valueAt(int row, int column) const;  // any visible row, without moving
    // The current row with typed getters (db/row.h); valid until the row changes.
    Row row() const;

    // Rows and position.
    int recordCount() const { return int(m_rows.size()); }
    bool bof() const;
    bool eof() const;
    int position() const { return m_pos; }  // 0-based; -1 before the first, recordCount() after the last
    void setPosition(int row);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // Moves to the first row from the current one onwards whose column holds the value
    // (compared as text when the types differ); at EOF and false when none does.
    bool find(const QString& column, const QVariant& value);

    // Pending changes.
    void addNew();
    void addNew(const QVariantMap& values);
    void deleteCurrent();
    RowState rowState(int row) const;
    // The pending deletions' values of a column as read, in the order deleted.
    QVariantList deletedValues(const QString& column) const;
    // Takes back the pending deletion `index` (of deletedValues()): the row stands
    // again where it stood, as it was, and is the current row. Returns its row index.
    int restoreDeleted(int index);
    // The row read under `key` (the key columns' values as read: a pending deletion or
    // a visible row) as its table holds it now: its pending deletion or change is taken
    // back and its columns of the table are read again (the others keep what they
    // held). It stands where it stood and is the current row; returns its row index.
    // A row the table no longer holds leaves the rows (its deletion pending no more):
    // -1. A key of no row read is -2, nothing changed.
    int rereadRow(const QVariantList& key);
    // The keys (as read) of the pending changes and deletions whose rows the table no
    // longer holds as read: the rows the next batch would refuse as conflicts. Reads
    // only; nothing pending changes.
    QList<QVariantList> changedMeanwhile() const;
    bool hasPendingChanges() const;
    int pendingCount() const;
    void updateBatch();
    void cancelBatch();

private:
    struct Record {
        QVariantList values;
        QVariantList original;
        QBitArray touched;
        RowState state = RowState::Unchanged;
        qint64 ordinal = 0;
    };

    static Recordset read(Database& db, const QString& sql, const QVariantList& binds);
    // A row as it came from its source, padded to the columns, unchanged.
    void appendRead(QVariantList values);
    // Opens on the rows read: nothing writable yet, positioned on the first row.
    void openRead();
    Record& current();
    const Record& current() const;
    int requireColumn(const QString& name) const;
    bool writable(int column) const;
    bool generatedKey(int column) const;
    QString whereKey(const Record& row, QVariantList* binds) const;
    QVariantList keyOf(const Record& row) const;  // the key columns' values as read

    Database* m_db = nullptr;
    QString m_table;
    QList<int> m_keys;
    QList<int> m_comparedOnUpdate;  // selected columns every update compares
    int m_idColumn = -1;  // generated id column, or -1
    QStringList m_columns;
    QList<bool> m_writable;
    QList<Record> m_rows;
    QList<Record> m_deleted;
    qint64 m_nextOrdinal = 0;
    int m_pos = -1;
    bool m_onDeleted = false;
    bool m_open = false;
};

}  // namespace folium::db
