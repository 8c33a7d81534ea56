// Frequencies, the numbers read from the boxes and the subscription amount.

#include "periodicals/records/form_numbers.h"
#include "periodicals/records/frequency.h"

#include <gtest/gtest.h>

using namespace folium;
using namespace folium::periodicals;

// Checks the records library's pure conversions, with no database involved. It covers the issues a
// year each frequency text stands for, the parsing of whole numbers from form boxes with halves
// rounded to even and out-of-range values refused, and subscription amounts computed in cents and
// shown through plainMoney. Each test walks a table of cases and streams the failing input into
// the assertion message, so a failure names its case.
TEST(Frequency, IssuesPerYearOfEveryTextAndNoneForOthers) {
    struct Case { const char16_t* text; int issues; };
    const Case cases[] = {
        {u"月　刊", 12}, {u"双月刊", 6}, {u"季　刊", 4}, {u"半月刊", 24}, {u"周　刊", 53},
        {u"日　报", 365}, {u"周　报", 53}, {u"月　报", 12}, {u"季　报", 4}, {u"年　报", 1},
        {u"", 0}, {u"月 刊", 0} /* an ASCII blank is not the ideographic space */, {u"月刊", 0},
    };
    // The streamed text names the frequency that failed, since the table gives no other label.
    for (const Case& c : cases) EXPECT_EQ(issuesPerYear(QString::fromUtf16(c.text)), c.issues) << QString::fromUtf16(c.text).toStdString();
    EXPECT_EQ(frequenciesOf(PeriodicalType::Newspaper).first(), QStringLiteral("日　报"));
    EXPECT_EQ(frequenciesOf(PeriodicalType::Journal).size(), 5);
}

TEST(FormNumbers, WholeNumbersRoundHalvesToEvenAndRefuseTheRest) {
    EXPECT_EQ(wholeNumber(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(wholeNumber(QStringLiteral("2.5")), 2);
    EXPECT_EQ(wholeNumber(QStringLiteral("3.5")), 4);
    EXPECT_EQ(wholeNumber(QStringLiteral("-1")), -1);
    // 32767 is the largest value accepted. One more raises kOverflow, which fits the qint16 that
    // frm_bkdd stores the result in.
    EXPECT_EQ(wholeNumber(QStringLiteral("32767")), 32767);
    struct Bad { const char* text; const char* why; };
    // A decimal comma such as "1,5" is a type mismatch, not 1.5. So is an empty box.
    for (const Bad& b : {Bad{"", kTypeMismatch}, Bad{"abc", kTypeMismatch}, Bad{"1,5", kTypeMismatch},
                         Bad{"32768", kOverflow}, Bad{"-40000", kOverflow}}) {
        try {
            wholeNumber(QString::fromUtf8(b.text));
            // Reaching this line means wholeNumber returned instead of throwing.
            ADD_FAILURE() << b.text;
        } catch (const NumberError& e) {
            // The message constant is what tells a type mismatch from an overflow.
            EXPECT_EQ(e.message(), QString::fromUtf8(b.why)) << b.text;
        }
    }
}

TEST(FormNumbers, SubscriptionAmountIsExactInCents) {
    struct Case { const char* issues; const char* price; const char* copies; const char* fee; const char* plain; };
    // The amount is issues × price × copies + fee, the fee added once. For example, 12 × 10.5 × 2
    // + 20 = 272.
    const Case cases[] = {
        {"12", "10.5", "2", "20", "272"},       // shown without decimals
        {"12", "10", "1", "20", "140"},         // a new subscriber of a monthly
        {"12", "0.1", "3", "0", "3.6"},         // no binary drift
        {"6", "1.15", "1", "0.00", "6.9"},
        {"1.5", "3.33", "1", "0", "5"},         // 4.995 rounds half away from zero
    };
    for (const Case& c : cases) {
        const auto amount = subscriptionAmount(QString::fromUtf8(c.issues), QString::fromUtf8(c.price),
                                               QString::fromUtf8(c.copies), QString::fromUtf8(c.fee));
        // ASSERT stops the case before an empty optional would be dereferenced.
        ASSERT_TRUE(amount) << c.issues << " " << c.price;
        EXPECT_EQ(plainMoney(*amount), QString::fromUtf8(c.plain)) << c.issues << " " << c.price;
    }
    // A non-numeric issue count or an empty fee yields no amount, rather than an exception.
    EXPECT_FALSE(subscriptionAmount(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")));
    EXPECT_FALSE(subscriptionAmount(QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("1"), QString()));
}
