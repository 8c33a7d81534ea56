#pragma once
// The three printed lists of one order: the order list (every line as
// ordered), the acceptance list (the lines with accepted copies, counted and
// priced by what was accepted) and the not-arrived list (the lines of which
// nothing was accepted yet).
//
//   batchNumbers(db)            -> the heads' batch numbers, each once, in the order
//                                  of their first head; empty ones left out
//   ordersOfBatch(db, "2026-1") -> one choice per head of that batch (by id): two heads
//                                  with the same order number stay two choices
//   listRows(db, PurchaseList::NotArrived, headId)
//       -> columns sm, cbs, jg, sl, je, dgy (the acceptance list: sm, cbs, jg, yssl, je, dgy);
//          jg and je in cents
//   listTitle("市图书馆", PurchaseList::Acceptance) -> "市图书馆图书验收清单"
//
// A line belongs to a head when its ddph is the head's id as a number: "07"
// counts under head 7. A line partly accepted is in the acceptance list and in
// no not-arrived list. Database failures throw db::DbError.

#include "common/db/result_table.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::acq {

inline constexpr char kNoOrderChosen[] = "未选择订单！";
inline constexpr char kNoListRows[] = "无符合条件的数据！";

enum class PurchaseList { Order = 0, Acceptance = 1, NotArrived = 2 };

QString listCaption(PurchaseList list);  // "采购清单", "验收清单", "未到清单"
QString listTitle(const QString& libraryName, PurchaseList list);

QStringList batchNumbers(db::Database& db);

struct OrderChoice {
    QString ddbh;
    int headId = 0;
    bool operator==(const OrderChoice&) const = default;
};
QList<OrderChoice> ordersOfBatch(db::Database& db, const QString& ph);

db::ResultTable listRows(db::Database& db, PurchaseList list, int headId);

}  // namespace folium::acq
