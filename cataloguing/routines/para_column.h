#pragma once
// One list column of para (the holding statuses, the holidays, the lists the
// cataloguing program edits): item k in the k-th row (id order). A form saves the list it read only while the column still
// gives that list, and writes each row only while it holds what was there, so a
// list another workstation saved meanwhile is never overwritten.
//
//   ParaColumn rows = readParaColumnAsRead(db, "gczt", listAsRead, readStatusList);  // throws RowChangedError
//   writeParaItems(db, rows, items);   // item k into row k, Null after the last item; each row compared first

#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace folium::db {
class Database;
}

namespace folium::cat {

struct ParaColumn {
    QString column;
    QList<qint64> ids;    // the rows of para, id order
    QVariantList stored;  // the column in each row as it is now
};

// Inside the caller's transaction: the rows of para and the column in each, after
// checking that `readList` still gives `asRead`; throws db::RowChangedError when not.
ParaColumn readParaColumnAsRead(db::Database& db, const QString& column, const QStringList& asRead,
                                const std::function<QStringList(db::Database&)>& readList);

// Writes item k into row k and Null into every row after the last item, each row only
// while it still holds rows.stored[k]; throws db::RowChangedError when one does not.
// Items beyond the rows there are are left to the caller.
void writeParaItems(db::Database& db, const ParaColumn& rows, const QStringList& items);

}  // namespace folium::cat
