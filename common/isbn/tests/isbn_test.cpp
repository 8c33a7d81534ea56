// ISBN conversion that needs no database.
#include "common/isbn/isbn.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace folium::isbn;

namespace {

// Weights are the places 1 to 9: for 704012345, 7×1+4×3+1×5+2×6+3×7+4×8+5×9 = 134, and 134 mod 11
// = 2; a remainder of 10 is written X.
TEST(IsbnCheckDigit, WeightedSumModuloEleven) {
    const std::pair<const char*, const char*> cases[] = {
        {"704012345", "2"},   {"7-04-012345", "2"}, {"  704012345 ", "2"},
        {"123456789", "X"},   // 285 mod 11 = 10
        {"000000000", "0"},   {"1x3456789", "6"},   // a character that is no digit counts 0: 281 mod 11
        {"7040", "8"},        // missing characters count 0: 7 + 12 = 19 mod 11
    };
    // Hyphens and outer blanks are dropped before weighting, since the first three cases give the
    // same digit, while a letter that is no digit keeps its place.
    for (const auto& [in, out] : cases) {
        QString text = QString::fromLatin1(in);
        EXPECT_EQ(IsbnCheckDigit(text), QString::fromLatin1(out)) << in;
        // The argument is trimmed in place: after the call it equals the input without its outer
        // blanks, with hyphens still in it.
        EXPECT_EQ(text, QString::fromLatin1(in).trimmed());
    }
}

// The result is the 1-based places of the prefix's hyphens when its digits begin the ISBN (7-04-
// gives places 2 and 5, so "25"); a prefix without hyphens, an empty one, a mismatch or a too
// short ISBN give "00".
TEST(MatchIsbnPrefix, HyphenPositionsOrDoubleZero) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"7-04-", "704012345", "25"},   {"7-5006-", "750061234", "27"}, {"7-04-", "705012345", "00"},
        {"7-", "704012345", "2"},       {"704", "704012345", "00"},     {"", "704012345", "00"},
        {"7-04-", "70", "00"},
    };
    for (const auto& [prefix, isbn, out] : cases)
        EXPECT_EQ(MatchIsbnPrefix(QString::fromLatin1(prefix), QString::fromLatin1(isbn)), QString::fromLatin1(out))
            << prefix << " " << isbn;
}

// Accepted are 10 or 13 digits with single hyphens or blanks between them, where the last of ten
// may be X or x; doubled, leading or trailing separators, X elsewhere or in thirteen, and any
// other character are refused.
TEST(IsWholeIsbn, TenOrThirteenDigitsWithSeparatorsBetween) {
    const std::pair<const char*, bool> cases[] = {
        {"978-7-123-00123-3", true}, {"9787123001233", true},  {"7-5000-0009-X", true}, {"750000009x", true},
        {"7 111 07575 7", true},     {"978-7-123-00123", false}, {"7-456", false},      {"978--7-123-00123-3", false},
        {"-7-5000-0009-1", false},   {"7-5000-0009-", false},   {"978712300123X", false}, {"X-5000-0009-1", false},
        {"7-5000-0009-1%", false},   {"", false},
    };
    for (const auto& [text, whole] : cases) EXPECT_EQ(isWholeIsbn(QString::fromLatin1(text)), whole) << text;
}

}  // namespace
