#pragma once
// A save that writes back a row the form read first: the row is written only
// while it still holds what the form read, so that a change another workstation
// saved meanwhile is never overwritten. Otherwise nothing is written and
// RowChangedError tells the operator (its message is rowChangedMessage()).
//
//   db::UpdateAsRead(QStringLiteral("tsdd"), {QStringLiteral("id")}, {head.id})
//       .set(QStringLiteral("gys"), before.gys, after.gys)      // compared with what was read, then written
//       .set(QStringLiteral("dh"), before.dh, after.dh)
//       .run(db);                                                 // throws RowChangedError
//
// A table of one row without a key (settings) is saved the same way over its only row:
//
//   db::UpdateAsRead::onlyRow(QStringLiteral("bqcs"))
//       .set(columns, asRead, values)                            // every column the form read
//       .run(db);
//
// and UpdateAsRead::intoEmptyTable(table) stores the first row of a table the form
// read empty (refused when another workstation stored one meanwhile).
//
// A row the form read that is only compared and locked, nothing written to it (a
// deletion that removes rows of its own before the row, or checks more first), is
// compared the same way; the row stays locked until the caller's transaction ends:
//
//   db::CompareAsRead(QStringLiteral("qkml"), {QStringLiteral("id")}, {id})
//       .check(columns, asRead)                                   // every column the form read
//       .run(db);                                                 // throws RowChangedError
//
// A deletion of a row the form read is the same compare, then the delete:
//
//   db::DeleteAsRead(QStringLiteral("scxx"), {QStringLiteral("tmh")}, {tmh})
//       .check(columns, asRead)                                   // every column the form read
//       .run(db);                                                 // throws RowChangedError
//
// The row is read again and locked inside one transaction (a nested one when the
// caller has one open), compared column by column, then updated. Values compare as
// a form holds them, whatever it keeps them as: numbers by value (0 and "0", 2 and
// "2.00"), money as cents, as folium::Money or as its text ("12.50"), dates by day and
// date-times by second as dates or as ISO text, other texts exactly ("007" is not
// "7", "0" is not Null). Null, the empty text and the number 0 are one "nothing"
// (a form shows them alike); in a column of numbers, money or dates a blank text is
// nothing too. The column's type comes from the schema (schema/table.h); a table
// outside it compares by the values alone.
//
// Beside it: isUniqueKeyRefusal() tells a save refused by a unique key (another
// workstation stored the same key first), on both databases, so that a form shows
// its own duplicate message; isReferenceRefusal() one refused by a reference.

#include "common/db/database.h"
#include "common/db/schema/table.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace folium::db {

// "数据已被其他工作站修改或删除，不能保存，请重新读取后再修改！"
QString rowChangedMessage();

// The row was changed or removed by another workstation after the form read it.
class RowChangedError : public DbError {
public:
    explicit RowChangedError(const QString& table = {}) : DbError(rowChangedMessage(), table) {}
};

// True when `stored` (as the database gives it now) is what the form read, in a
// column of `type` (nullopt: judged by the values alone).
bool sameAsRead(const QVariant& stored, const QVariant& asRead, std::optional<ColumnType> type = std::nullopt);

class CompareAsRead;

class UpdateAsRead {
public:
    // The row of `table` whose key columns hold `key` (one row or none).
    UpdateAsRead(const QString& table, const QStringList& keyColumns, const QVariantList& key);

    // The only row of a one-row table without a key: none or more than one is refused.
    static UpdateAsRead onlyRow(const QString& table);
    // The first row of a one-row table the form read empty: inserted with the written
    // columns while the table is still empty, refused otherwise.
    static UpdateAsRead intoEmptyTable(const QString& table);

    // Compared with what was read, then written.
    UpdateAsRead& set(const QString& column, const QVariant& asRead, const QVariant& value);
    // The same for several columns at once (three lists of one length).
    UpdateAsRead& set(const QStringList& columns, const QVariantList& asRead, const QVariantList& values);
    // Compared only.
    UpdateAsRead& check(const QString& column, const QVariant& asRead);
    // Written only (a value the form computes, not one it showed).
    UpdateAsRead& write(const QString& column, const QVariant& value);

    // Writes the row; throws RowChangedError (nothing written) when the row is gone or
    // a compared column no longer holds what was read. A row whose key matches more
    // than one row is refused the same way. Given nothing to compare (no set() or
    // check(); intoEmptyTable compares by itself) it throws std::logic_error, a
    // programming error, before it reads anything.
    void run(Database& db) const;

private:
    friend class CompareAsRead;
    enum class Target { KeyedRow, OnlyRow, EmptyTable };
    UpdateAsRead(const QString& table, Target target) : m_table(table), m_target(target) {}
    // As the public constructor; `helper` names the class the caller made in the messages.
    UpdateAsRead(const char* helper, const QString& table, const QStringList& keyColumns, const QVariantList& key);
    void runOnTable(Database& db) const;

    struct Column {
        QString name;
        QVariant asRead;
        QVariant value;
        bool compared = false;
        bool written = false;
    };
    const char* m_helper = "UpdateAsRead";
    QString m_table;
    Target m_target = Target::KeyedRow;
    QStringList m_keyColumns;
    QVariantList m_key;
    QList<Column> m_columns;
};

// An UpdateAsRead that writes nothing: the row is read again and locked, compared
// with what was read, and left as it is, locked until the caller's transaction ends
// (its own, ended at once, when the caller has none open).
class CompareAsRead {
public:
    // The row of `table` whose key columns hold `key` (one row or none).
    CompareAsRead(const QString& table, const QStringList& keyColumns, const QVariantList& key);

    // Compared with what was read.
    CompareAsRead& check(const QString& column, const QVariant& asRead);
    // The same for several columns at once (two lists of one length).
    CompareAsRead& check(const QStringList& columns, const QVariantList& asRead);

    // Throws RowChangedError when the row is gone, its key matches more than one row,
    // or a compared column no longer holds what was read. Given no check() it throws
    // std::logic_error, a programming error, before it reads anything.
    void run(Database& db) const;

private:
    UpdateAsRead m_row;
};

class DeleteAsRead {
public:
    // The row of `table` whose key columns hold `key` (a Null key value: the column is Null).
    DeleteAsRead(const QString& table, const QStringList& keyColumns, const QVariantList& key);

    // Compared with what was read before the row is deleted.
    DeleteAsRead& check(const QString& column, const QVariant& asRead);
    DeleteAsRead& check(const QStringList& columns, const QVariantList& asRead);

    // Deletes the row; throws RowChangedError (nothing deleted) when the row is gone,
    // its key matches more than one row, or a compared column no longer holds what
    // was read. Given no check() it throws std::logic_error, a programming error. Rows that go with it are the caller's to delete after it, in its
    // transaction: the row stays locked until that transaction ends.
    void run(Database& db) const;

private:
    QString m_table;
    QStringList m_keyColumns;
    QVariantList m_key;
    QStringList m_columns;
    QVariantList m_asRead;
};

// True when `error` is a save refused by a unique key or primary key, by its code
// (SQLite's extended codes 2067 and 1555, PostgreSQL SQLSTATE 23505).
bool isUniqueKeyRefusal(const DbError& error);

// True when `error` is a write refused by a reference (schema/table.h ForeignKey, the
// order lines' heads held as text among them): a row naming no parent row, or a parent's
// deletion or key change while rows name it (PostgreSQL SQLSTATE 23503, SQLite
// "FOREIGN KEY constraint failed"). Forms show their own message for it (the reader
// or copy not found, rowChangedMessage()), never the server's.
bool isReferenceRefusal(const DbError& error);

}  // namespace folium::db
