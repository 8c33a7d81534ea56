#include "cataloguing/routines/price.h"

namespace folium::cat {

namespace {

const char* kPriceError = "价格输入错误：";
const char* kTypeMismatch = "类型不匹配";

Outcome<Money> failed() {
    return {Money(), info(QString::fromUtf8(kPriceError) + QString::fromUtf8(kTypeMismatch))};
}

}  // namespace

Outcome<Money> CalcPrice(const QString& text) {
    if (text.isEmpty()) return {};
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    // Without "/", or with "/" last, the whole text is read as one amount
    // (so a final "/" is refused).
    if (slash < 0 || slash == text.size() - 1) {
        const auto units = parseUnits(text);
        if (!units) return failed();
        return {unitsToMoney(*units), std::nullopt};
    }
    const auto a = parseUnits(text.left(slash));
    const auto b = parseUnits(text.mid(slash + 1));
    if (!a || !b) return failed();
    if (*b == 0) return {};
    return {roundedDivide(*a, *b), std::nullopt};
}

}  // namespace folium::cat
