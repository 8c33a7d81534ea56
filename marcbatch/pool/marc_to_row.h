#pragma once
// ISO record to pool row: every place of the MARC tools that turns a record
// text into a row of the copy-cataloguing pool tsm does it here.
//
//   rs.addNew();
//   MarcToRow(record, rs, operatorName);   // fills the row; the caller stores it
//
// The columns are those the cataloguing client fills (editor::PoolRow): kzh
// "0", title, author, ISBN, publication fields, jg the price of 010$d in
// whole cents, bmrq the date of 801$c (1899-12-30 when there is none), the
// record in marc, zch and bkcnt 0, zzm and ztc empty, czy the operator. A
// column the recordset lacks, or a value it refuses, is passed over and the
// others are still set. An unreadable record's "Marc Get Field Error:"
// notices come back; a price that is no amount gives 0 without one.
//
// Last, the hit list of the online search window (when one has registered
// with setHitListBinder) is bound to the recordset.

#include "common/notice/notice.h"

#include <QList>
#include <QString>

#include <functional>

namespace folium::db {
class Recordset;
}

namespace folium::marcbatch {

QList<Notice> MarcToRow(const QString& record, db::Recordset& rs, const QString& operatorName);

// The online search window shows every recordset MarcToRow filled, without
// selecting a row. An empty binder (the default) shows nothing.
void setHitListBinder(std::function<void(db::Recordset&)> binder);

}  // namespace folium::marcbatch
