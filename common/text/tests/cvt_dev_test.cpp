/*
 * Checks that Cvt_dev keeps only ASCII digits and Latin letters, in their order, and drops blanks,
 * punctuation, Chinese text and full-width forms.
 */
#include "common/text/cvt_dev.h"

#include <gtest/gtest.h>

namespace folium::text {
namespace {

// Full-width 'ｚ', '１' and 'Ａ' are dropped like any other non-ASCII character, so "ｚ１Ａa9" leaves
// "a9"; a null string gives an empty one.
TEST(CvtDev, KeepsDigitsAndLatinLettersOnly) {
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral(" 2005-3-7 "), QStringLiteral("200537")},
        {QStringLiteral("ISBN 7-5053"), QStringLiteral("ISBN75053")},
        {QStringLiteral("图书目录"), QString()},
        {QStringLiteral("2026/1/2"), QStringLiteral("202612")},
        {QStringLiteral("ｚ１Ａa9"), QStringLiteral("a9")},  // full-width letters and digits go too
        {QStringLiteral(" 2005/03/08 "), QStringLiteral("20050308")},
        {QStringLiteral("2:07:09 PM"), QStringLiteral("20709PM")},
        {QStringLiteral("下午 2:07:09"), QStringLiteral("20709")},
        {QStringLiteral("二〇〇五年三月八日"), QString()},
        {QStringLiteral("ａ1-b_2 Ｚ"), QStringLiteral("1b2")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(Cvt_dev(c.in), c.out) << c.in.toStdString();
}

}  // namespace
}  // namespace folium::text
