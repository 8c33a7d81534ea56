#pragma once
// The two printed lists of the periodicals program, as report designs built
// for every showing:
//   Drp_wdqd  未到报刊清单: bkmc, yfdh, dhxm, qs, ydsl, sdsl, sxsl; totals: the
//             rows ("记录数：") and the missing copies ("合计数量：")
//   Drp_dgqd  报刊订阅清单: yfdh, bkmc, dq, ds, dhxm, dj, je; totals: the copies
//             ("合计数量：") and the amounts ("合计金额：")
// Sections: 1 report header, 2 page header, 3 detail, 4 page footer, 5 report
// footer, whose totals stand at positions 2 and 4.

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::wopa {

enum class PeriodicalListKind { NotArrived, Subscriptions };

std::unique_ptr<report::Report> makeDrp_wdqd();
std::unique_ptr<report::Report> makeDrp_dgqd();

// The list's report bound to `rows`, headed with the library, the range and
// the printing date.
std::unique_ptr<report::Report> boundPeriodicalList(PeriodicalListKind kind, const db::ResultTable& rows,
                                                    const QString& libraryName, const QDate& from, const QDate& to,
                                                    const QDate& printed);

}  // namespace folium::wopa
