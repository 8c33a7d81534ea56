/*
 * Checks a date box made blankable with 1900-01-01 as its blank date: under a fixed clock the box
 * starts showing a single space, a typed year takes the clock's month and day, and setting the
 * blank date empties it again.
 */
#include "common/platform/clock.h"
#include "common/widgets/date_box.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QTest>

using namespace folium;

namespace {

const QDate kBlank(1900, 1, 1);

struct BlankDateBox : ::testing::Test {
    // A typed year is completed with this clock's date: typing 2027 gives 2027-12-14.
    platform::TestClock clock{QDate(2026, 12, 14), QTime(9, 0)};
    platform::ClockScope clockScope{clock};
    QDateEdit box;

    void SetUp() override {
        box.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        box.setCalendarPopup(true);
        ui::makeBlankableDate(&box, kBlank);
        box.show();
        box.activateWindow();
        // Keys typed below only reach the box once its window is active and the box has focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        box.setFocus(Qt::TabFocusReason);
    }
};

TEST_F(BlankDateBox, StartsEmptyAndTakesATypedDate) {
    EXPECT_EQ(box.date(), kBlank);
    EXPECT_EQ(box.text(), QStringLiteral(" "));
    QTest::keyClicks(&box, QStringLiteral("2027"));
    EXPECT_EQ(box.date(), QDate(2027, 12, 14));
    // A full section moves on to the next one.
    QTest::keyClicks(&box, QStringLiteral("0331"));
    EXPECT_EQ(box.date(), QDate(2027, 3, 31));
}

TEST_F(BlankDateBox, AFilledBoxTakesATypedYearAndCanBeEmptiedAgain) {
    box.setDate(QDate(2020, 5, 6));
    // With the year section selected, the typed digits replace only the year and leave month and
    // day as they were.
    box.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&box, QStringLiteral("2031"));
    EXPECT_EQ(box.date(), QDate(2031, 5, 6));
    box.setDate(kBlank);
    EXPECT_EQ(box.text(), QStringLiteral(" "));
}

}  // namespace
