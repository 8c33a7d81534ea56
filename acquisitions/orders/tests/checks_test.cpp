/*
 * Tests the checks behind the order form and acceptance, with no database. checkHead reports the
 * first blank head field in the form's order. checkLine rounds the typed price and quantity half
 * to even, refuses a zero or blank result, and throws ConversionError on text that is not a number
 * or does not fit. lineAmount multiplies exactly in decimal, and checkAcceptance weighs a typed
 * quantity against what is outstanding.
 */
#include "acquisitions/orders/acceptance.h"
#include "acquisitions/orders/order_checks.h"

#include "common/text/typed_integer.h"

#include <gtest/gtest.h>

namespace folium::acq {
namespace {

TEST(OrderChecks, HeadFieldsInTheFormsOrder) {
    // The batch is refused first even though all three are blank; text of only spaces counts as
    // blank.
    EXPECT_EQ(checkHead(" ", "", ""), (HeadRefusal{HeadField::Batch, QString::fromUtf8(kBatchBlank)}));
    EXPECT_EQ(checkHead("1", " ", ""), (HeadRefusal{HeadField::OrderNumber, QString::fromUtf8(kOrderNumberBlank)}));
    EXPECT_EQ(checkHead("1", "D", "  "), (HeadRefusal{HeadField::Supplier, QString::fromUtf8(kSupplierBlank)}));
    EXPECT_EQ(checkHead("1", "D", "S"), std::nullopt);
}

// The amount defaults to "1", so only the price and quantity vary in most cases.
LineTexts texts(const QString& price, const QString& quantity, const QString& amount = QStringLiteral("1")) {
    return {QStringLiteral("题名"), {}, {}, {}, QStringLiteral("图书"), QStringLiteral("中文"), price, quantity, amount};
}

TEST(OrderChecks, LinePriceAndQuantityRoundHalvesToEven) {
    struct Case {
        const char* price;
        const char* quantity;
        std::optional<LineField> refused;
    };
    // Rounding halves to even: price 0.5 becomes 0 and is refused like 0.4, while 0.6 becomes 1
    // and passes. Quantity 0.5 becomes 0 and is refused, while 1.5 becomes 2.
    const Case cases[] = {
        {"0.4", "1", LineField::Price},    {"0.5", "1", LineField::Price},   {"", "1", LineField::Price},
        {"0.6", "1", std::nullopt},        {"12.5", "0", LineField::Quantity}, {"12.5", " ", LineField::Quantity},
        {"12.5", "0.5", LineField::Quantity}, {"12.5", "1.5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " x " + c.quantity);
        const LineCheck check = checkLine(texts(QString::fromUtf8(c.price), QString::fromUtf8(c.quantity)));
        EXPECT_EQ(check.refusal ? std::optional(check.refusal->field) : std::nullopt, c.refused);
    }
    LineTexts blankTitle = texts(QStringLiteral("1"), QStringLiteral("1"));
    blankTitle.sm = QStringLiteral("  ");
    EXPECT_EQ(checkLine(blankTitle).refusal->message, QString::fromUtf8(kTitleBlank));
}

TEST(OrderChecks, AcceptedLineKeepsThePriceAsTypedInCents) {
    // The rounding only decides the check. The price is stored as typed, 60 cents, and the
    // quantity 2.5 rounds to 2. The amount keeps the typed 1.2 (120 cents) rather than 0.6 × 2.
    const LineCheck check = checkLine(texts(QStringLiteral("0.6"), QStringLiteral("2.5"), QStringLiteral("1.2")));
    ASSERT_FALSE(check.refusal);
    EXPECT_EQ(check.line.jg, Money::fromCents(60));
    EXPECT_EQ(check.line.sl, 2);
    EXPECT_EQ(check.line.je, Money::fromCents(120));
    EXPECT_EQ(check.line.sm, QStringLiteral("题名"));
}

TEST(OrderChecks, ConversionErrorsStopTheSave) {
    const auto message = [](const LineTexts& t) {
        try {
            checkLine(t);
        } catch (const ConversionError& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message(texts(QStringLiteral("abc"), QStringLiteral("1"))), QString::fromUtf8(kTypeMismatch));
    // A quantity of 40000 does not fit a qint16, as OrderLine.sl is in the fixture.
    EXPECT_EQ(message(texts(QStringLiteral("1"), QStringLiteral("40000"))), QString::fromUtf8(kOverflow));
    EXPECT_EQ(message(texts(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("x"))),
              QString::fromUtf8(kTypeMismatch));
}

TEST(OrderChecks, AmountIsPriceTimesQuantityExactly) {
    // No float error: 0.1 × 3 gives "0.3" and 19.99 × 7 gives "139.93". Trailing zeros go ("100",
    // "0"), and input that is not a number gives "".
    EXPECT_EQ(lineAmount("12.5", "3"), "37.5");
    EXPECT_EQ(lineAmount("0.1", "3"), "0.3");
    EXPECT_EQ(lineAmount("19.99", "7"), "139.93");
    EXPECT_EQ(lineAmount("20", "5"), "100");
    EXPECT_EQ(lineAmount("0.00", "1"), "0");
    EXPECT_EQ(lineAmount("abc", "1"), "");
    EXPECT_EQ(lineAmount("1", ""), "");
}

TEST(Acceptance, TypedQuantityChecks) {
    struct Case {
        const char* typed;
        AcceptanceCheck expected;
    };
    // Against 3 outstanding: 4 asks, 2.5 rounds to 2 and is accepted, 3.5 rounds to 4 and asks,
    // and -0.4 rounds to 0. Negative, non-numeric and blank input give the default check.
    const Case cases[] = {
        {"3", {AcceptanceCheck::Accept, 3}}, {"4", {AcceptanceCheck::Ask, 4}},  {"0", {AcceptanceCheck::Accept, 0}},
        {"2.5", {AcceptanceCheck::Accept, 2}}, {"3.5", {AcceptanceCheck::Ask, 4}}, {"-1", {}}, {"abc", {}}, {"", {}},
        {"-0.4", {AcceptanceCheck::Accept, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(checkAcceptance(QString::fromUtf8(c.typed), 3), c.expected);
    }
    // The number overflows, so this throws instead of returning a check.
    EXPECT_THROW(checkAcceptance(QStringLiteral("40000"), 3), ConversionError);
    // Against a negative outstanding quantity (an over-delivery) even 0 passes and 1 asks.
    EXPECT_EQ(checkAcceptance(QStringLiteral("1"), -1).outcome, AcceptanceCheck::Ask);
}

}  // namespace
}  // namespace folium::acq
