#pragma once
// The printed purchase list "采购打印": the order, acceptance or not-arrived
// list of one order, under the library's title, batch, order number and print
// date, with the totals of quantity and amount.

#include "acquisitions/orders/purchase_lists.h"

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::yelk {

std::unique_ptr<report::Report> makeDrp_cgdy();

// Bound to the rows of acq::listRows (sm, cbs, jg, quantity, je, dgy).
std::unique_ptr<report::Report> boundPurchaseList(const db::ResultTable& rows, const QString& title,
                                                  const QString& batch, const QString& orderNumber,
                                                  const QDate& printed);

}  // namespace folium::yelk
