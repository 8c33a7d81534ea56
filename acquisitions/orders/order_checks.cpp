/*
 * Checks the ordering form's head and line texts field by field and stops at the first refusal. A
 * line that passes becomes the OrderLine to write. lineAmount proposes the amount from a price and
 * a quantity using exact integer arithmetic. A price or amount that does not parse throws
 * ConversionError.
 */
#include "order_checks.h"

#include "common/money/decimal.h"
#include "common/text/typed_integer.h"

#include <limits>

namespace folium::acq {

namespace {

Money amountOf(const QString& text) {
    const std::optional<Money> m = Money::parse(text);
    if (!m) throw ConversionError(QString::fromUtf8(kTypeMismatch));
    return *m;
}

}  // namespace

// The checks run in a fixed order: batch, then order number, then supplier. Only the first blank
// field is reported, so "" for all three yields the batch refusal.
std::optional<HeadRefusal> checkHead(const QString& ph, const QString& ddbh, const QString& gys) {
    if (ph.trimmed().isEmpty()) return HeadRefusal{HeadField::Batch, QString::fromUtf8(kBatchBlank)};
    if (ddbh.trimmed().isEmpty()) return HeadRefusal{HeadField::OrderNumber, QString::fromUtf8(kOrderNumberBlank)};
    if (gys.trimmed().isEmpty()) return HeadRefusal{HeadField::Supplier, QString::fromUtf8(kSupplierBlank)};
    return std::nullopt;
}

LineCheck checkLine(const LineTexts& t) {
    LineCheck out;
    if (t.sm.trimmed().isEmpty()) {
        out.refusal = LineRefusal{LineField::Title, QString::fromUtf8(kTitleBlank)};
        return out;
    }
    // toInteger16 rounds the text and can throw for non-numbers or out-of-range values, so a price
    // like "abc" throws rather than being refused.
    if (t.price.trimmed().isEmpty() || toInteger16(t.price) == 0) {
        out.refusal = LineRefusal{LineField::Price, QString::fromUtf8(kPriceWrong)};
        return out;
    }
    if (t.quantity.trimmed().isEmpty() || toInteger16(t.quantity) == 0) {
        out.refusal = LineRefusal{LineField::Quantity, QString::fromUtf8(kQuantityWrong)};
        return out;
    }
    OrderLine& l = out.line;
    l.sm = t.sm;
    l.zzmc = t.zzmc;
    l.isbn = t.isbn;
    l.cbs = t.cbs;
    l.wxlx = t.wxlx;
    l.yz = t.yz;
    // The price is stored as parsed money, not as the rounded 16-bit value used only for the zero
    // check.
    l.jg = amountOf(t.price);
    l.sl = toInteger16(t.quantity);
    l.je = amountOf(t.amount);
    return out;
}

QString lineAmount(const QString& price, const QString& quantity) {
    const std::optional<qint64> p = parseUnits(price);
    const std::optional<qint64> q = parseUnits(quantity);
    if (!p || !q) return {};
    // ten-thousandths times ten-thousandths: 10^-8; cents are 10^-2.
    const __int128 product = __int128(*p) * *q;
    // Products beyond this bound would give a cent count outside qint64, so an empty text is
    // returned instead.
    const __int128 limit = __int128(std::numeric_limits<qint64>::max() - 1) * 1'000'000;
    if (product > limit || product < -limit) return {};
    const qint64 cents = divideHalfAwayFromZero(product, 1'000'000);
    return plainMoney(Money::fromCents(cents));
}

}  // namespace folium::acq
