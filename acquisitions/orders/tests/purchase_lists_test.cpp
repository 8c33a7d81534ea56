#include "acquisitions/orders/purchase_lists.h"

#include "order_fixture.h"

#include "common/db/setup/order_line_heads.h"

namespace folium::acq {
namespace {

using namespace testing;
using PurchaseListsTest = db::testing::DbTest;

// (title, quantity, amount in cents) of each row.
QList<std::tuple<QString, qint64, qint64>> rowsOf(const db::ResultTable& t) {
    QList<std::tuple<QString, qint64, qint64>> out;
    for (int i = 0; i < t.rowCount(); ++i) out << std::tuple{t.row(i).text(0), t.row(i).integer(3), t.row(i).integer(4)};
    return out;
}

TEST_P(PurchaseListsTest, EachListTakesItsLinesQuantitiesAndAmounts) {
    const int headId = insertHead(db(), head(QStringLiteral("P"), QStringLiteral("N")));
    const int a = insertLine(db(), line(headId, QStringLiteral("甲"), 2000, 5));
    const int b = insertLine(db(), line(headId, QStringLiteral("乙"), 1250, 3));
    insertLine(db(), line(headId, QStringLiteral("丙"), 990, 2));
    setAccepted(db(), b, 3);

    const auto notArrived = [&] { return rowsOf(listRows(db(), PurchaseList::NotArrived, headId)); };
    const auto accepted = [&] { return rowsOf(listRows(db(), PurchaseList::Acceptance, headId)); };
    EXPECT_EQ(notArrived(), (QList<std::tuple<QString, qint64, qint64>>{{"甲", 5, 10000}, {"丙", 2, 1980}}));
    EXPECT_EQ(accepted(), (QList<std::tuple<QString, qint64, qint64>>{{"乙", 3, 3750}}));

    // Partly accepted: in the acceptance list, in no not-arrived list.
    setAccepted(db(), a, 2);
    EXPECT_EQ(notArrived(), (QList<std::tuple<QString, qint64, qint64>>{{"丙", 2, 1980}}));
    EXPECT_EQ(accepted(), (QList<std::tuple<QString, qint64, qint64>>{{"甲", 2, 4000}, {"乙", 3, 3750}}));

    const db::ResultTable order = listRows(db(), PurchaseList::Order, headId);
    EXPECT_EQ(order.columns.join(','), QStringLiteral("sm,cbs,jg,sl,je,dgy"));
    EXPECT_EQ(rowsOf(order).size(), 3);
    EXPECT_EQ(listRows(db(), PurchaseList::Acceptance, headId).columns.at(3), QStringLiteral("yssl"));
    EXPECT_EQ(listRows(db(), PurchaseList::NotArrived, headId).columns.at(3), QStringLiteral("sl"));
}

TEST_P(PurchaseListsTest, ALineCountsUnderItsHeadByNumber) {
    const int headId = insertHead(db(), head(QStringLiteral("P"), QStringLiteral("N")));
    insertLine(db(), line(headId, QStringLiteral("前导零"), 100, 1));
    // Lines as an older version could store them (refused now): its head's number
    // padded, a line of another order whose head is not here, and one of a head gone
    // written padded.
    db::testing::writeNamingNothing(db(), QStringLiteral("update yelk set ddph=? where ddph=?"),
                                    {QStringLiteral("00") + headKey(headId), headKey(headId)});
    db::testing::writeNamingNothing(db(), QStringLiteral("insert into yelk (ddph,sm,jg,sl,je) values (?,?,100,1,100)"),
                                    {headKey(headId) + QStringLiteral("0"), QStringLiteral("别的订单")});
    db::testing::writeNamingNothing(db(), QStringLiteral("insert into yelk (ddph,sm,jg,sl,je) values (?,?,100,1,100)"),
                                    {QStringLiteral("0") + headKey(headId + 1), QStringLiteral("订单已删")});
    // The upgrade writes the padded line as its head's id; the one whose head is gone
    // stays, and counts under no head later given that number.
    EXPECT_EQ(db::writeLineHeadsAsIds(db()), 1);
    EXPECT_EQ(rowsOf(listRows(db(), PurchaseList::Order, headId)),
              (QList<std::tuple<QString, qint64, qint64>>{{"前导零", 1, 100}}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from yelk where ddph=?"), {headKey(headId)}).toInt(), 1);
    const int next = insertHead(db(), head(QStringLiteral("P"), QStringLiteral("M")));
    EXPECT_TRUE(rowsOf(listRows(db(), PurchaseList::Order, next)).isEmpty());
}

TEST_P(PurchaseListsTest, BatchesAndOrdersToChooseFrom) {
    EXPECT_TRUE(batchNumbers(db()).isEmpty());
    const int h1 = insertHead(db(), head(QStringLiteral("B2"), QStringLiteral("N1")));
    const int h2 = insertHead(db(), head(QStringLiteral("B1"), QStringLiteral("N1")));
    const int h3 = insertHead(db(), head(QStringLiteral("B2"), QStringLiteral("N1")));
    insertHead(db(), head(QString(), QStringLiteral("N9")));
    EXPECT_EQ(batchNumbers(db()), (QStringList{"B2", "B1"}));
    // The same order number twice in one batch stays two orders.
    EXPECT_EQ(ordersOfBatch(db(), QStringLiteral("B2")),
              (QList<OrderChoice>{{QStringLiteral("N1"), h1}, {QStringLiteral("N1"), h3}}));
    EXPECT_EQ(ordersOfBatch(db(), QStringLiteral("B1")), (QList<OrderChoice>{{QStringLiteral("N1"), h2}}));
    insertLine(db(), line(h1, QStringLiteral("一"), 100, 1));
    insertLine(db(), line(h3, QStringLiteral("三"), 100, 1));
    EXPECT_EQ(rowsOf(listRows(db(), PurchaseList::Order, h3)).at(0), (std::tuple<QString, qint64, qint64>{"三", 1, 100}));
    EXPECT_EQ(listTitle(QStringLiteral("市图书馆"), PurchaseList::Order), QStringLiteral("市图书馆图书采购清单"));
}

FOLIUM_DB_TEST_BACKENDS(PurchaseListsTest);

}  // namespace
}  // namespace folium::acq
