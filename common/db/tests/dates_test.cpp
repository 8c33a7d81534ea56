/*
 * Checks the value conversions used for binding and reading. toDbValue binds dates and date-times
 * as ISO text whatever the default locale, binds true as 1, and turns a null, invalid or
 * impossible date such as 30 February into a null value. readDate and readDateTime accept ISO text
 * with a space or 'T' and a fraction, or a QDateTime. Date-only text reads as midnight, and
 * unpadded text is invalid.
 */
#include "common/db/dates.h"

#include <gtest/gtest.h>

using namespace folium::db;

namespace {

TEST(Dates, BoundAsIsoTextWhateverTheLocale) {
    // A Chinese default locale makes any locale-dependent formatting show. The locale is reset to
    // C at the end, which every step reaches because each check is an EXPECT.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(toDbValue(QDate(2004, 3, 5)).toString(), QStringLiteral("2004-03-05"));
    EXPECT_EQ(toDbValue(QDateTime(QDate(2004, 3, 5), QTime(7, 8, 9))).toString(), QStringLiteral("2004-03-05 07:08:09"));
    EXPECT_EQ(toDbValue(true).toInt(), 1);
    EXPECT_TRUE(toDbValue(QVariant(QMetaType(QMetaType::QDate))).isNull());
    EXPECT_TRUE(toDbValue(QDate()).isNull());
    EXPECT_TRUE(toDbValue(QDate(2004, 2, 30)).isNull());
    EXPECT_TRUE(toDbValue(QDateTime()).isNull());
    QLocale::setDefault(QLocale::c());
}

TEST(Dates, ReadBackFromEitherDatabase) {
    const QDateTime dt(QDate(2004, 3, 5), QTime(7, 8, 9));
    for (const QVariant& v : {QVariant(QStringLiteral("2004-03-05 07:08:09")), QVariant(QStringLiteral("2004-03-05T07:08:09.000")),
                              QVariant(dt)})
        EXPECT_EQ(readDateTime(v), dt) << v.toString().toStdString();
    EXPECT_EQ(readDate(QStringLiteral("2004-03-05")), QDate(2004, 3, 5));
    EXPECT_EQ(readDate(QStringLiteral("2004-03-05 07:08:09")), QDate(2004, 3, 5));
    EXPECT_EQ(readDateTime(QStringLiteral("2004-03-05")), QDateTime(QDate(2004, 3, 5), QTime(0, 0)));
    EXPECT_FALSE(readDate(QVariant()).isValid());
    EXPECT_FALSE(readDate(QStringLiteral("2004-3-5")).isValid());
}

}  // namespace
