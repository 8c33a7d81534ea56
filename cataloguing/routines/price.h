#pragma once
// The price a cataloguer types: an amount, or a set price and a number of
// volumes written "90/4".
//
//   CalcPrice(text) -> Outcome<Money>
//       ""      -> 0.00          "36"   -> 36.00        "36.456" -> 36.46
//       "90/4"  -> 22.50         "90/0" -> 0.00
//       "90/"   -> notice "价格输入错误：" + reason, 0.00 (as any text that is no amount)
//   Rounding to cents is half away from zero; no binary floating point is used.

#include "common/money/decimal.h"
#include "common/notice/notice.h"

namespace folium::cat {

Outcome<Money> CalcPrice(const QString& text);

}  // namespace folium::cat
