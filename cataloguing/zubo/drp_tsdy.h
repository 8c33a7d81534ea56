#pragma once
// The book-type list report of the book-definition tool (no caption of its own:
// the form names the preview). Sections: 1 report header (Label1 the title,
// Label6 "打印日期：", Label7 the date, Line3), 2 page header, 3 detail (Text1
// title, Text2 author, Line2, Text3 barcode, Text4 accession date, Text5 price),
// 4 page footer (page n of m), 5 report footer (1 the count of prices
// (Function1), 2 Label15 "合计数量：", 3 the sum (Function2), 4 Label8 "合计金额：").

#include "common/report/report.h"

#include <memory>

namespace folium::zubo {

std::unique_ptr<report::Report> makeDrp_tsdy();

}  // namespace folium::zubo
