#pragma once
// Rows taken out of a table (delete ... returning) and, for each of them, a row
// written into another table from its values: on PostgreSQL one statement (one
// round trip, a data-modifying "with"); on SQLite, where a statement costs no round
// trip, the delete and then one insert a row. Runs inside the caller's transaction.
//
//   db::TakenRows taken(QStringLiteral("lt"), QStringLiteral("tmh=?"), {barcode},
//                       {{QStringLiteral("dzzh")}, {QStringLiteral("jcrq")}}, {QStringLiteral("jcrq")});
//   taken.insertEach(QStringLiteral("ltjl"), {QStringLiteral("tmh"), QStringLiteral("dzzh"), ...},
//                    {barcode, db::TakenRows::column(QStringLiteral("dzzh")), ...});
//   ResultTable rows = taken.run(db);   // the rows taken, in the order given; the inserts in that order
//
// A returned item is a column of the table or an expression under a name of its own
// ({"n", "(select count(*) from x where x.a=lt.a)"}); the order is by returned names,
// ascending, Nulls first, as both databases order.

#include "common/db/database.h"

#include <variant>

namespace folium::db {

class TakenRows {
public:
    struct Item {
        QString name;
        QString expression;  // empty: the column `name`
    };
    struct Column {
        QString name;  // a returned item
    };
    using Value = std::variant<QVariant, Column>;
    static Value column(const QString& name) { return Column{name}; }

    TakenRows(const QString& table, const QString& where, const QVariantList& binds, const QList<Item>& returning,
              const QStringList& order);

    // An update made with it, whatever rows are taken (on SQLite before the delete;
    // on PostgreSQL in the same statement, which reads one snapshot: the delete does
    // not wait for a row the update waits for, so whatever could add rows to take
    // must be kept out by a lock taken before).
    TakenRows& alsoUpdate(const QString& update, const QVariantList& binds);

    // For each row taken, one row into `table`: each value bound, or a returned item.
    TakenRows& insertEach(const QString& table, const QStringList& columns, const QList<Value>& values);

    ResultTable run(Database& db) const;

private:
    struct Insert {
        QString table;
        QStringList columns;
        QList<Value> values;
    };
    QString m_update;
    QVariantList m_updateBinds;
    QString m_table, m_where;
    QVariantList m_binds;
    QList<Item> m_returning;
    QStringList m_order;
    QList<Insert> m_inserts;
};

}  // namespace folium::db
