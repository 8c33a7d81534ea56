#pragma once
// The ordering form's checks of a head and a line before they are written, and
// the amount it proposes.
//
//   checkHead("", "D1", "S")      -> {Batch, "订购批号不能为空!"} (batch, order number, supplier in turn)
//   checkLine(texts)              -> {refusal} or the line to write; a price or quantity that
//                                    is no number, or beyond 16 bits once rounded, throws
//                                    ConversionError ("类型不匹配", "溢出")
//   lineAmount("12.5", "3")       -> "37.5"   (exact, in cents; "" when either is no number)
//
// A price or quantity is refused when it rounds to 0 (halves to even: 0.4 and
// 0.5 are refused, 0.6 passes and is stored as typed, in cents).

#include "acquisitions/orders/orders.h"

#include <QString>

#include <optional>

namespace folium::acq {

inline constexpr char kBatchBlank[] = "订购批号不能为空!";
inline constexpr char kOrderNumberBlank[] = "订单编号不能为空!";
inline constexpr char kSupplierBlank[] = "供应商不能为空!";
inline constexpr char kTitleBlank[] = "题名不能为空!";
inline constexpr char kPriceWrong[] = "图书价格错误!";
inline constexpr char kQuantityWrong[] = "订购数量错误!";

enum class HeadField { Batch, OrderNumber, Supplier };
struct HeadRefusal {
    HeadField field;
    QString message;
    bool operator==(const HeadRefusal&) const = default;
};
std::optional<HeadRefusal> checkHead(const QString& ph, const QString& ddbh, const QString& gys);

// The line boxes as typed.
struct LineTexts {
    QString sm, zzmc, isbn, cbs, wxlx, yz;
    QString price, quantity, amount;
};

enum class LineField { Title, Price, Quantity, Amount };
struct LineRefusal {
    LineField field;
    QString message;
    bool operator==(const LineRefusal&) const = default;
};

struct LineCheck {
    std::optional<LineRefusal> refusal;
    OrderLine line;  // ddph empty, id 0: set by the caller
};
// Throws ConversionError as above, and for an amount that is no amount.
LineCheck checkLine(const LineTexts& texts);

QString lineAmount(const QString& price, const QString& quantity);

}  // namespace folium::acq
