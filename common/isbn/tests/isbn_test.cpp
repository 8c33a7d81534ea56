// ISBN conversion that needs no database.
#include "common/isbn/isbn.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace folium::isbn;

namespace {

TEST(IsbnCheckDigit, WeightedSumModuloEleven) {
    const std::pair<const char*, const char*> cases[] = {
        {"704012345", "2"},   {"7-04-012345", "2"}, {"  704012345 ", "2"},
        {"123456789", "X"},   // 285 mod 11 = 10
        {"000000000", "0"},   {"1x3456789", "6"},   // a character that is no digit counts 0: 281 mod 11
        {"7040", "8"},        // missing characters count 0: 7 + 12 = 19 mod 11
    };
    for (const auto& [in, out] : cases) {
        QString text = QString::fromLatin1(in);
        EXPECT_EQ(IsbnCheckDigit(text), QString::fromLatin1(out)) << in;
        EXPECT_EQ(text, QString::fromLatin1(in).trimmed());
    }
}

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

}  // namespace
