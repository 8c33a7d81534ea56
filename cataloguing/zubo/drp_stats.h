#pragma once
// The printed statistics tables, one design each, bound per showing:
//   Drp_fltj  图书分类统计表  rows lb, zls, zcs, je (cents), jeb, kcb (share texts)
//   Drp_lxtj  文献分类统计表  rows lx, zs, cs, je (cents or Null)
//   Drp_bmtj  图书编目统计表  rows czy, zls, zcs
// The report footers sum the counts and the amounts themselves (amounts as money,
// to the cent); the classification table's two share totals are captions.

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

#include <memory>

namespace folium::report {
class Report;
}

namespace folium::zubo {

struct StatsCaptions {
    QString library;
    QDate start, end;
    QString location;  // 藏址 (fltj, lxtj)
    QString status;    // 图书状态 (fltj)
    QString amountShare, copyShare;  // the totals row's percentages (fltj), without "%"
};

std::unique_ptr<report::Report> makeDrp_fltj();
std::unique_ptr<report::Report> makeDrp_lxtj();
std::unique_ptr<report::Report> makeDrp_bmtj();

std::unique_ptr<report::Report> boundDrp_fltj(const db::ResultTable& rows, const StatsCaptions& c);
std::unique_ptr<report::Report> boundDrp_lxtj(const db::ResultTable& rows, const StatsCaptions& c);
std::unique_ptr<report::Report> boundDrp_bmtj(const db::ResultTable& rows, const StatsCaptions& c);

}  // namespace folium::zubo
