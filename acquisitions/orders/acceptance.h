#pragma once
// Accepting delivered copies of an order line: the typed quantity is checked
// and added to the line's yssl.
//
//   outstanding(line)                 -> sl - yssl (negative after an over-delivery)
//   checkAcceptance("4", 3)           -> {Ask, 4}: more than outstanding, the operator confirms
//   checkAcceptance("2.5", 3)         -> {Accept, 2} (halves to even); "-1", "abc" -> {Refused}
//   checkAcceptance("40000", 3)       -> throws ConversionError("溢出")
//   acceptCopies(db, line, 3)         -> true: yssl is now line.yssl + 3;
//                                        false: the stored yssl is no longer line.yssl
//                                        (another workstation accepted meanwhile, or the
//                                        line is gone): nothing written
//
// Only yelk.yssl is written.

#include "acquisitions/orders/orders.h"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::acq {

inline constexpr char kAcceptQuantityWrong[] = "验收数量错误!";
inline constexpr char kAcceptMoreThanDue[] = "验收数量大于应到数量，请确认是否验收!";
inline constexpr char kAcceptedMeanwhile[] = "此书目的已到数量已被其他工作站修改，本次验收没有保存，请重新打开图书验收！";
inline constexpr char kNoLines[] = "此订单无明细！";

inline int outstanding(const OrderLine& line) { return int(line.sl) - int(line.yssl); }

struct AcceptanceCheck {
    enum Outcome { Refused, Ask, Accept };
    Outcome outcome = Refused;
    qint16 quantity = 0;
    bool operator==(const AcceptanceCheck&) const = default;
};
// `outstandingShown`: the outstanding quantity the form shows for the line.
AcceptanceCheck checkAcceptance(const QString& typed, int outstandingShown);

// Throws ConversionError("溢出") when the new total leaves 16 bits, db::DbError
// when the database fails.
bool acceptCopies(db::Database& db, const OrderLine& line, qint16 quantity);

}  // namespace folium::acq
