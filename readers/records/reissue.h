#pragma once
// The list of reader cards to be issued again, shaped like table dzbz
// (dzzh, dzxm, sex, dzlx, yxq), and the selections that fill it.
//
//   SelectByStartDate(db, date)          readers whose card started that day
//   SelectByCardRange(db, from, to)      card numbers from..to compared as text
//   SelectByStatus(db, "挂失")
//   StoreReissued(db, rows)              the rows into dzbz, all or none
// The list stays in memory until the operator has its rows stored.

#include <QDate>
#include <QList>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::readers {

struct ReissueRow {
    QString dzzh;
    QString dzxm;
    QString sex;
    QString dzlx;
    QDate yxq;
    bool operator==(const ReissueRow&) const = default;
};

QList<ReissueRow> SelectByStartDate(db::Database& db, const QDate& date);
QList<ReissueRow> SelectByCardRange(db::Database& db, const QString& from, const QString& to);
QList<ReissueRow> SelectByStatus(db::Database& db, const QString& status);

// Appends the rows to table dzbz in one transaction.
void StoreReissued(db::Database& db, const QList<ReissueRow>& rows);

}  // namespace folium::readers
