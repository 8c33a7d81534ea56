#pragma once
// The holdings report "打印馆藏清单", through which the holdings catalogue and
// the holdings list print. Sections by position: 1 report header, 2 page header,
// 3 detail, 4 page footer, 5 report footer. Each print builds it afresh, so the
// captions one print replaces are designed again for the next.
//   report header  Label1 (title), Label15 "入藏日期：从", Label16, Label17 "到",
//                  Label18, Line5, Label19 "馆藏地址：", Label20
//   page header    Label3 题名, Label5 著者, Label7 索书号, Label8 条码号, Label9 ISBN,
//                  Line3, Label10 价格
//   detail         Text1, Text3, Text4, Text5, Text2, Line1, Text6 (left to right:
//                  Text1, Text3, Text4, Text5, Text2, Text6)
//   report footer  1 Label12 "合计金额：", 2 the sum, 3 Label14 "合计数量：",
//                  4 the count of rows (Function2)

#include "common/report/report.h"

#include <memory>

namespace folium::zubo {

std::unique_ptr<report::Report> makeDrp_gcqd();

}  // namespace folium::zubo
