// Cataloguing routines that need no database.
#include "cataloguing/routines/barcode_drawing.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/grid_stripe.h"
#include "cataloguing/routines/label_params.h"
#include "cataloguing/routines/marc_date.h"
#include "cataloguing/routines/operator_settings.h"
#include "cataloguing/routines/price.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHash>

using namespace folium::cat;
using folium::Money;
using folium::Outcome;

namespace {

// The used-up notice as a QString, so it can be compared with GetTmh's messages.
const QString kUsedUp = QString::fromUtf8(kBarcodesUsedUp);

// ---- prices --------------------------------------------------------------

struct PriceCase {
    const char* text;
    const char* expected;
    bool error;
};

// "90/4" divides a set price: 90 / 4 = 22.50. Amounts round half up to cents: 36.456 gives 36.46,
// 20/3 = 6.666… gives 6.67, and 1/8 = 0.125 gives 0.13. Dividing by zero gives 0.00 without a
// notice, while "90/" or "1.2.3" gives 0.00 with one.
TEST(CalcPrice, ReadsAmountsAndSetPrices) {
    const PriceCase cases[] = {
        {"", "0.00", false},        {"36", "36.00", false},     {"90/4", "22.50", false},
        {"90/0", "0.00", false},    {"90/", "0.00", true},      {"36.456", "36.46", false},
        {"36.454", "36.45", false}, {"10/3", "3.33", false},    {"20/3", "6.67", false},
        {" 12.5 ", "12.50", false}, {"0.005", "0.01", false},   {"abc", "0.00", true},
        {"1.2.3", "0.00", true},    {"90/4/2", "0.00", true},   {"/4", "0.00", true},
        {"1/8", "0.13", false},     {"-7.5", "-7.50", false},   {"99999999.99/1", "99999999.99", false},
    };
    for (const auto& c : cases) {
        // Each failure is labelled with the input text, so the failing case can be found in the
        // table.
        SCOPED_TRACE(c.text);
        const Outcome<Money> r = CalcPrice(QString::fromUtf8(c.text));
        EXPECT_EQ(r.value.toString(), QString::fromLatin1(c.expected));
        EXPECT_EQ(r.hasNotice(), c.error);
        if (c.error) {
            EXPECT_TRUE(r.message().startsWith(QStringLiteral("价格输入错误：")));
        }
    }
}

// ---- MARC dates ----------------------------------------------------------

TEST(FormatMarcDate, PadsMonthAndDayKeepingSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"2004-5-6", "2004-05-06"},   {"2004-12-5", "2004-12-05"}, {"2004-1-15", "2004-01-15"},
        {"2004-10-10", "2004-10-10"}, {"2004/5/6", "2004/05/06"},  {"2004.5.6", "2004.05.06"},
    };
    for (const auto& [in, out] : cases) {
        QString text = QString::fromLatin1(in);
        // FormatMarcDate both returns the padded date and rewrites its argument with it, as the
        // next check shows.
        EXPECT_EQ(FormatMarcDate(text), QString::fromLatin1(out)) << in;
        EXPECT_EQ(text, QString::fromLatin1(out)) << in;
    }
}

TEST(FormatMarcDate, NoDateGivesTheTimeStampOfField005) {
    // A fixed clock made current by ClockScope keeps the time stamp predictable for every input
    // below.
    folium::platform::TestClock clock(QDate(2026, 3, 7), QTime(1, 2, 9));
    folium::platform::ClockScope scope(clock);
    // Each input fails: empty, an impossible day, no separators, or mixed separators.
    for (const char* in : {"", "2004-2-30", "20040506", "abc", "2004-5/6"}) {
        QString text = QString::fromLatin1(in);
        const QString r = FormatMarcDate(text);
        // The stamp is yyyyMMddhhmmss followed by ".0", 16 characters in all, and the argument is
        // rewritten as yyyy-MM-dd hh:mm:ss of the same moment.
        EXPECT_EQ(r, QStringLiteral("20260307010209.0")) << in;
        EXPECT_EQ(r.size(), 16);
        EXPECT_EQ(text, QStringLiteral("2026-03-07 01:02:09")) << in;
    }
}

// ---- barcodes ------------------------------------------------------------

CatalogueSession rangeSession(const QString& cur, const QString& end, qint16 step, qint16 len = 7) {
    // Automatic numbering is switched on and the length defaults to 7; barcodeStart is left for
    // the caller to set.
    CatalogueSession s;
    s.autoBarcode = true;
    s.barcodeCur = cur;
    s.barcodeEnd = end;
    s.barcodeStep = step;
    s.barcodeLen = len;
    return s;
}

// Never a number outside the range: its last number in the step's direction
// comes with the used-up message, and after it, or from a current number
// outside the range, nothing is issued and the counter stays.
TEST(GetTmh, NeverIssuesANumberOutsideTheRange) {
    struct Case {
        const char* what;
        const char* start;
        const char* end;
        const char* cur;
        qint16 step;
        const char* issued;
        bool usedUp;
    };
    // Tracing the cases: 99 + 1 = 100 is the start, so it is issued. 198 + 1 = 199 equals the end,
    // so it is issued with the used-up message. 50 + 1 = 51 lies below 100, so nothing is issued.
    // Going down, 101 − 1 = 100 reaches the start. With no stored range, 500 + 1 = 501 is not
    // limited.
    const Case cases[] = {
        {"one before the start", "0000100", "0000199", "0000099", 1, "0000100", false},
        {"inside", "0000100", "0000199", "0000150", 1, "0000151", false},
        {"the last number", "0000100", "0000199", "0000198", 1, "0000199", true},
        {"at the end", "0000100", "0000199", "0000199", 1, "", true},
        {"past the end", "0000100", "0000199", "0000250", 1, "", true},
        {"far before the start", "0000100", "0000199", "0000050", 1, "", true},
        {"down, inside", "0000100", "0000199", "0000150", -1, "0000149", false},
        {"down, the last number", "0000100", "0000199", "0000101", -1, "0000100", true},
        {"down, at the start", "0000100", "0000199", "0000100", -1, "", true},
        {"down, past the end", "0000100", "0000199", "0000250", -1, "", true},
        {"no range stored", "", "", "0000500", 1, "0000501", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueSession s = rangeSession(c.cur, c.end, c.step);
        s.barcodeStart = c.start;
        const Outcome<QString> r = GetTmh(s);
        EXPECT_EQ(r.value, QString::fromLatin1(c.issued));
        EXPECT_EQ(r.message(), c.usedUp ? kUsedUp : QString());
        // The counter moves to the issued number only when one is issued; otherwise it keeps its
        // earlier value.
        EXPECT_EQ(s.barcodeCur, QString::fromLatin1(*c.issued ? c.issued : c.cur));
    }
}

TEST(GetTmh, SteppingDownFromOneGivesNothing) {
    // 1 − 1 = 0, so nothing is issued; the counter is left as "0", not padded to seven digits.
    CatalogueSession s = rangeSession("0000001", "0000000", -1);
    const Outcome<QString> r = GetTmh(s);
    EXPECT_EQ(r.value, QString());
    EXPECT_EQ(r.message(), kUsedUp);
    EXPECT_EQ(s.barcodeCur, QStringLiteral("0"));
}

TEST(GetTmh, LongerNumbersAreNotCut) {
    // The length is 7, but 12345678 + 1 = 12345679 keeps all eight digits.
    CatalogueSession s = rangeSession("12345678", "99999999", 1);
    EXPECT_EQ(GetTmh(s).value, QStringLiteral("12345679"));
}

TEST(GetTmh, NothingWhenOffOrWithoutCurrentNumber) {
    // Three cases: numbering switched off (counter untouched), a blank counter (nothing, no
    // notice) and a counter that is not a number (an error notice).
    CatalogueSession off = rangeSession("0000005", "0000100", 1);
    off.autoBarcode = false;
    EXPECT_EQ(GetTmh(off).value, QString());
    EXPECT_EQ(off.barcodeCur, QStringLiteral("0000005"));
    CatalogueSession blank = rangeSession("  ", "0000100", 1);
    const auto r = GetTmh(blank);
    EXPECT_EQ(r.value, QString());
    EXPECT_FALSE(r.hasNotice());
    CatalogueSession bad = rangeSession("12a", "0000100", 1);
    EXPECT_TRUE(GetTmh(bad).message().startsWith(QStringLiteral("GetTmh Error:")));
}

// ---- grid stripes ----------------------------------------------------------

TEST(StripeColour, HeadingPlainThenAlternating) {
    // Index 0, the heading, has no colour; odd and even rows after it alternate between two
    // colours.
    EXPECT_FALSE(StripeColour(0).has_value());
    EXPECT_EQ(StripeColour(1)->rgb(), QColor(250, 255, 241).rgb());
    EXPECT_EQ(StripeColour(2)->rgb(), QColor(245, 255, 255).rgb());
    EXPECT_EQ(StripeColour(3)->rgb(), QColor(250, 255, 241).rgb());
    // The grid name is trimmed and then compared exactly, so "MSFlexGrid" does not match.
    EXPECT_TRUE(appliesToStripeGrid(QStringLiteral(" MSHFlexGrid ")));
    EXPECT_FALSE(appliesToStripeGrid(QStringLiteral("MSFlexGrid")));
}

// ---- Code 39 drawing -----------------------------------------------------

// Reads the bars back as a scanner would: runs of modules, nine elements per
// character (wide = wider than the narrowest run by half), one gap between.
QString decodeCode39(const QList<bool>& modules) {
    // Maps the wide/narrow pattern of each character these tests use to that character; any other
    // pattern reads as '?'.
    static const QHash<QString, QChar> table = {
        {"nwnnwnwnn", '*'}, {"nnnwwnwnn", '0'}, {"wnnwnnnnw", '1'}, {"nnwwnnnnw", '2'},
        {"wnwwnnnnn", '3'}, {"nnnwwnnnw", '4'}, {"wnnwwnnnn", '5'}, {"nnwwwnnnn", '6'},
        {"nnnwnnwnw", '7'}, {"wnnwnnwnn", '8'}, {"nnwwnnwnn", '9'},
    };
    QList<int> runs;
    // Consecutive equal modules form one run: bar, bar, space, for example, gives runs 2 and 1.
    for (int i = 0; i < modules.size();) {
        int j = i;
        while (j < modules.size() && modules[j] == modules[i]) ++j;
        runs << j - i;
        i = j;
    }
    // Output that is empty or starts with a space cannot be a Code 39 symbol.
    if (runs.isEmpty() || !modules.first()) return QStringLiteral("?");
    // The narrow width is the smallest run of either colour, gaps included.
    const int narrow = *std::min_element(runs.begin(), runs.end());
    QString out;
    // Each character has nine runs followed by one gap run, so the stride is 10. The last
    // character has no gap after it, hence the test i + 9 <= size.
    for (int i = 0; i + 9 <= runs.size(); i += 10) {
        QString key;
        // The integer test means run > 1.5 × narrow: with narrow 1, a run of 2 gives 4 > 3, so it
        // is wide, while a run of 1 gives 2 > 3, so it is narrow.
        for (int k = 0; k < 9; ++k) key += runs[i + k] * 2 > narrow * 3 ? QLatin1Char('w') : QLatin1Char('n');
        out += table.value(key, QLatin1Char('?'));
    }
    return out;
}

TEST(Code39, BarsScanAsTheTextBetweenStartAndStop) {
    for (const char* text : {"0000123", "9876543210", "5"}) {
        const QList<bool> modules = code39Modules(QString::fromLatin1(text));
        ASSERT_FALSE(modules.isEmpty()) << text;
        EXPECT_EQ(decodeCode39(modules), QLatin1Char('*') + QString::fromLatin1(text) + QLatin1Char('*'));
    }
}

TEST(Code39, ImageHasQuietZonesAndRefusesWhatCode39CannotHold) {
    const QList<bool> modules = code39Modules(QStringLiteral("0000123"));
    // At two pixels per module the image is 40 pixels wider than the bars. x = 5 lies in the left
    // quiet zone, and x = 20 is already on the first bar.
    const QImage image = renderCode39(QStringLiteral("0000123"), 2, 40);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), modules.size() * 2 + 40);
    EXPECT_EQ(image.pixelColor(5, 20), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::black));  // first bar of the start character
    QString error;
    // Characters Code 39 cannot hold give no modules and fill the error text; empty text renders a
    // null image.
    EXPECT_TRUE(code39Modules(QStringLiteral("条码"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(renderCode39(QString()).isNull());
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // the font list needs the application
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
