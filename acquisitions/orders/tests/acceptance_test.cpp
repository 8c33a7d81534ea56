/*
 * Tests acceptCopies on a live database: accepted copies add onto the stored yssl, and a line read
 * before another connection accepted copies is refused without writing until it is read again. A
 * total that would pass 32767 throws ConversionError and leaves yssl as it was. Each test builds a
 * head and a line with the fixture and checks the result through a fresh readLines.
 */
#include "acquisitions/orders/acceptance.h"

#include "order_fixture.h"

#include "common/text/typed_integer.h"

namespace folium::acq {
namespace {

using namespace testing;
using AcceptanceTest = db::testing::DbTest;

TEST_P(AcceptanceTest, AddsToWhatWasAcceptedBefore) {
    const int headId = insertHead(db(), head(QStringLiteral("P"), QStringLiteral("N")));
    const int lineId = insertLine(db(), line(headId, QStringLiteral("书"), 2000, 5));
    // Written straight into the table, so the line starts with 2 of its 5 copies accepted and
    // outstanding is 5 − 2 = 3.
    setAccepted(db(), lineId, 2);
    OrderLine read = readLines(db(), headKey(headId)).at(0);
    EXPECT_EQ(outstanding(read), 3);

    // Accepting 4 against 3 outstanding still goes through: yssl becomes 2 + 4 = 6 and outstanding
    // becomes 6 − 5 = −1.
    EXPECT_TRUE(acceptCopies(db(), read, 4));
    read = readLines(db(), headKey(headId)).at(0);
    EXPECT_EQ(read.yssl, 6);
    EXPECT_EQ(outstanding(read), -1);
    // Accepting zero on the freshly read line succeeds and changes nothing.
    EXPECT_TRUE(acceptCopies(db(), read, 0));
    EXPECT_EQ(readLines(db(), headKey(headId)).at(0).yssl, 6);
}

TEST_P(AcceptanceTest, TwoWorkstationsOnOneLineNeverLoseADelivery) {
    const int headId = insertHead(db(), head(QStringLiteral("P"), QStringLiteral("N")));
    insertLine(db(), line(headId, QStringLiteral("书"), 2000, 5));
    // A second connection to the same test database, standing for another workstation.
    std::unique_ptr<db::Database> other = testDatabase().openAnother();
    const OrderLine here = readLines(db(), headKey(headId)).at(0);
    const OrderLine there = readLines(*other, headKey(headId)).at(0);

    EXPECT_TRUE(acceptCopies(*other, there, 2));
    // This copy of the line was read while yssl was 0, and the other connection has since written
    // 2, so the acceptance returns false.
    EXPECT_FALSE(acceptCopies(db(), here, 3));  // told; nothing written
    EXPECT_EQ(readLines(db(), headKey(headId)).at(0).yssl, 2);

    // Read again, the second acceptance goes through.
    EXPECT_TRUE(acceptCopies(db(), readLines(db(), headKey(headId)).at(0), 3));
    // Read again, 2 + 3 = 5 is stored.
    EXPECT_EQ(readLines(db(), headKey(headId)).at(0).yssl, 5);
}

TEST_P(AcceptanceTest, ATotalBeyondSixteenBitsIsRefused) {
    const int headId = insertHead(db(), head(QStringLiteral("P"), QStringLiteral("N")));
    const int lineId = insertLine(db(), line(headId, QStringLiteral("书"), 100, 5));
    // 32000 + 800 = 32800 is above 32767, the largest signed 16-bit value, so adding 800
    // overflows.
    setAccepted(db(), lineId, 32000);
    const OrderLine read = readLines(db(), headKey(headId)).at(0);
    EXPECT_THROW(acceptCopies(db(), read, 800), ConversionError);
    EXPECT_EQ(readLines(db(), headKey(headId)).at(0).yssl, 32000);
}

FOLIUM_DB_TEST_BACKENDS(AcceptanceTest);

}  // namespace
}  // namespace folium::acq
