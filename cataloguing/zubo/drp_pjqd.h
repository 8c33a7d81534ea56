#pragma once
// The shelf-list report "打印排架清单". Sections: 1 report header (label1 the
// title; "类　别：" label14, "打印日期：" label16, "馆藏地址：" label18), 2 page
// header (索书号, 题名, 著者, 数量), 3 detail (text1 call number, text2 title,
// text5 author, text6 copies), 4 page footer (page n of m), 5 report footer
// ("合　计", the count of rows (Function1) "种", the sum (Function2) "册").

#include "common/report/report.h"

#include <memory>

namespace folium::zubo {

std::unique_ptr<report::Report> makeDrp_pjqd();

}  // namespace folium::zubo
