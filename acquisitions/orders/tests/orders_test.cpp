#include "acquisitions/orders/orders.h"

#include "order_fixture.h"

#include "common/db/guard/row_as_read.h"

namespace folium::acq {
namespace {

using namespace testing;
using OrdersTest = db::testing::DbTest;

TEST_P(OrdersTest, HeadsAndLinesRoundTripInTheOrderTheyWereMade) {
    OrderHead a = head(QStringLiteral("2026-1"), QStringLiteral("D1"));
    OrderHead b = head(QStringLiteral("2026-1"), QStringLiteral("D2"));
    a.id = insertHead(db(), a);
    b.id = insertHead(db(), b);
    EXPECT_GT(b.id, a.id);
    EXPECT_EQ(readHeads(db()), (QList<OrderHead>{a, b}));

    OrderLine l1 = line(b.id, QStringLiteral("书一"), 1250, 3);
    OrderLine l2 = line(b.id, QStringLiteral("书二"), 60, 1);
    l1.id = insertLine(db(), l1);
    l2.id = insertLine(db(), l2);
    // yssl starts at 0 whatever the caller held.
    EXPECT_EQ(readLines(db(), headKey(b.id)), (QList<OrderLine>{l1, l2}));
    EXPECT_TRUE(readLines(db(), headKey(a.id)).isEmpty());
    // Only heads with lines are offered for acceptance.
    EXPECT_EQ(readHeadsWithLines(db()), QList<OrderHead>{b});

    const OrderHead bRead = b;
    const OrderLine l1Read = l1;
    b.gys = QStringLiteral("另一书店");
    updateHead(db(), bRead, b);
    l1.je = Money::fromCents(9999);
    updateLine(db(), l1Read, l1);
    EXPECT_EQ(readHeads(db()).at(1).gys, b.gys);
    EXPECT_EQ(readLines(db(), headKey(b.id)).at(0).je, Money::fromCents(9999));
}

TEST_P(OrdersTest, LinesBelongToTheHeadByExactTextHere) {
    OrderHead h = head(QStringLiteral("P"), QStringLiteral("N"));
    h.id = insertHead(db(), h);
    insertLine(db(), line(h.id, QStringLiteral("前导零"), 100, 1));
    // Its head's number padded, as an older version could store it (refused now).
    db::testing::writeNamingNothing(db(), QStringLiteral("update yelk set ddph=? where ddph=?"),
                                    {QStringLiteral("0") + headKey(h.id), headKey(h.id)});
    EXPECT_TRUE(readLines(db(), headKey(h.id)).isEmpty());
    EXPECT_TRUE(readHeadsWithLines(db()).isEmpty());
}

TEST_P(OrdersTest, AHeadIsDeletedByItsIdAndOnlyWithoutLines) {
    // Two heads with the same batch and order number: deleting the empty one
    // leaves the other and its lines.
    OrderHead empty = head(QStringLiteral("P"), QStringLiteral("N"));
    OrderHead full = head(QStringLiteral("P"), QStringLiteral("N"));
    empty.id = insertHead(db(), empty);
    full.id = insertHead(db(), full);
    insertLine(db(), line(full.id, QStringLiteral("书"), 100, 1));
    const OrderLine shown = readLines(db(), headKey(full.id)).at(0);

    EXPECT_FALSE(deleteHead(db(), full));
    EXPECT_TRUE(deleteHead(db(), empty));
    EXPECT_THROW(deleteHead(db(), empty), db::RowChangedError);  // gone
    EXPECT_EQ(readHeads(db()), QList<OrderHead>{full});
    // No line goes in under a head that is gone.
    EXPECT_THROW(insertLine(db(), line(empty.id, QStringLiteral("迟到"), 100, 1)), db::RowChangedError);
    EXPECT_TRUE(readLines(db(), headKey(empty.id)).isEmpty());
    // Nor under a number no head has: the database refuses it alike.
    OrderLine stray = line(full.id, QStringLiteral("无头"), 100, 1);
    stray.ddph = QStringLiteral("x");
    EXPECT_THROW(insertLine(db(), stray), db::RowChangedError);

    deleteLine(db(), shown);
    EXPECT_THROW(deleteLine(db(), shown), db::RowChangedError);  // gone
    EXPECT_TRUE(deleteHead(db(), full));
    EXPECT_TRUE(readHeads(db()).isEmpty());
}

TEST_P(OrdersTest, SupplierListsOfferEachEarlierCombinationOnce) {
    EXPECT_EQ(supplierLists(db()).suppliers, QStringList{});
    insertHead(db(), head(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("S1"), QStringLiteral("C1"),
                          QStringLiteral("P1")));
    insertHead(db(), head(QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("S1"), QStringLiteral("C2"),
                          QStringLiteral("P1")));
    insertHead(db(), head(QStringLiteral("1"), QStringLiteral("c"), QStringLiteral("S1"), QStringLiteral("C1"),
                          QStringLiteral("P1")));
    insertHead(db(), head(QStringLiteral("2"), QStringLiteral("d"), QStringLiteral("S2"), QString(),
                          QStringLiteral("P2")));
    insertHead(db(), head(QStringLiteral("2"), QStringLiteral("e"), QStringLiteral("S3"), QStringLiteral("C3"),
                          QStringLiteral("P3")));
    const SupplierLists lists = supplierLists(db());
    EXPECT_EQ(lists.suppliers, (QStringList{"S1", "S1", "S2", "S3"}));
    // The empty contact is skipped: C3 moves up against S2.
    EXPECT_EQ(lists.contacts, (QStringList{"C1", "C2", "C3"}));
    EXPECT_EQ(lists.phones, (QStringList{"P1", "P1", "P2", "P3"}));
}

FOLIUM_DB_TEST_BACKENDS(OrdersTest);

}  // namespace
}  // namespace folium::acq
