#pragma once
// An update of one row that decides whether anything else is written, and the
// rows that go with it: written together, and only when the update changed its row.
// On PostgreSQL the whole is one statement (one round trip: the update and the others
// as a data-modifying "with"); on SQLite, where a statement costs no round trip, the
// statements run one after another. Runs inside the caller's transaction.
//
//   db::GuardedWrite w(QStringLiteral("update scxx set zt=? where tmh=? and zt=?"), {kOnLoan, barcode, kOnShelf});
//   w.insert(QStringLiteral("lt"), {QStringLiteral("tmh"), ...}, {barcode, ...});   // one row
//   w.remove(QStringLiteral("tsyj"), QStringLiteral("dzzh=? and tmh=?"), {card, barcode});
//   if (!w.run(db)) ...                             // the update changed nothing: nothing written
//
// The update names its row by a key: it changes one row or none. What the others see
// is what the update saw (on PostgreSQL they read the statement's snapshot), so they
// must not read what the update writes.

#include "common/db/database.h"

namespace folium::db {

class GuardedWrite {
public:
    GuardedWrite(const QString& update, const QVariantList& binds);

    // One row into `table` (plain column names, one value each).
    GuardedWrite& insert(const QString& table, const QStringList& columns, const QVariantList& values);
    // The rows of `table` that match `where`.
    GuardedWrite& remove(const QString& table, const QString& where, const QVariantList& binds);

    // True when the update changed its row (and so everything was written).
    bool run(Database& db) const;

private:
    struct Follower {
        QString table;
        QStringList columns;  // an insert's; empty for a delete
        QString where;        // a delete's
        QVariantList binds;
    };
    QString m_update;
    QVariantList m_binds;
    QList<Follower> m_followers;
};

}  // namespace folium::db
