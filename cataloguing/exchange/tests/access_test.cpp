// Exchange files of other installations: Access databases read through
// mdbtools (a stand-in where no such file is at hand), into the pool.

#include "exchange_fixture.h"

#include "readers/import/access_source.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace folium::exchange {
namespace {

using testing::ExchangeTest;
using testing::kDay2;

// An Access exchange file: its table Tsm among the system tables, the columns
// in the file's own order with the types the Access table gives them.
class FakeExchangeMdb final : public import::MdbReader {
public:
    explicit FakeExchangeMdb(QList<QVariantList> rows) : m_rows(std::move(rows)) {}
    QList<import::MdbTableEntry> catalogue() override {
        return {{"MSysObjects", true}, {"Books", false}, {"TSM", false}};
    }
    import::SourceTable readTable(const QString& name) override {
        import::SourceTable t;
        t.name = name;
        t.fields = {"ID", "MARC", "SM", "ZZMC", "ISBN", "CBD", "CBS", "CBN", "BC", "CSM", "CSZZ", "FLH", "ZCH",
                    "FZQFH", "ZZM", "LX", "KB", "YZ", "JG", "YM", "FZ", "FJ", "ZTC", "CZY", "BMRQ"};
        for (const QVariantList& r : m_rows) {
            QVariantList row(t.fields.size());
            row[0] = r.value(0);   // id
            row[1] = r.value(1);   // marc
            row[2] = r.value(2);   // sm
            row[4] = r.value(3);   // isbn
            row[12] = QStringLiteral("88");  // zch: never carried
            row[18] = r.value(4);  // jg
            row[23] = r.value(5);  // czy
            row[24] = QDateTime(QDate(2003, 4, 5), QTime(0, 0));
            t.rows << row;
        }
        return t;
    }

private:
    QList<QVariantList> m_rows;
};

AccessOpener fake(QList<QVariantList> rows) {
    return [rows](const QString&) { return std::make_unique<FakeExchangeMdb>(rows); };
}

// A file that is there (the opener decides what it is).
QString touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("not sqlite");
    return path;
}

TEST_P(ExchangeTest, AnAccessFileComesIntoThePool) {
    const QString path = touch(file("old.dat"));
    const TransferReport r = importExchange(
        db(), path, QStringLiteral("王编目"), kDay2, {},
        fake({{7, "rec1\x1e\x1d", QStringLiteral(" 红楼梦 "), "7-02-000220-X", 36.5, QVariant()},
              {8, "rec2\x1e\x1d", QVariant(), "7-02-000221-8", 10.0, "甲"},
              {9, "rec3\x1e\x1d", QStringLiteral("围城"), QVariant(), QStringLiteral("20.0000"), QStringLiteral("乙")}}));
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    EXPECT_EQ(r.total, 3);
    EXPECT_EQ(poolRows("kzh,sm,isbn,zch,jg,czy,bmrq,marc"),
              (QStringList{"0|红楼梦|7-02-000220-X|0|3650|王编目|2026-12-14|rec1\x1e\x1d",
                           "0|围城||0|2000|乙|2026-12-14|rec3\x1e\x1d"}));
}

TEST_P(ExchangeTest, RowsBeforeAFailureStayWritten) {
    const QString path = touch(file("old.dat"));
    const TransferReport r = importExchange(db(), path, QStringLiteral("王编目"), kDay2, {},
                                            fake({{1, "a", "甲书", "1", "1.50", "x"},
                                                  {2, "b", "乙书", "2", "一元", "x"},
                                                  {3, "c", "丙书", "3", "3", "x"}}));
    ASSERT_TRUE(r.failure);
    EXPECT_EQ(*r.failure, "题名[乙书]的价格[一元]不是有效的金额！");
    EXPECT_EQ(poolRows("sm,jg"), QStringList{"甲书|150"});
}

TEST_P(ExchangeTest, AFileMdbtoolsCannotReadIsRefused) {
    const TransferReport r = importExchange(db(), touch(file("bad.dat")), QStringLiteral("王编目"), kDay2);
    ASSERT_TRUE(r.failure);
    EXPECT_TRUE(r.failure->contains("不是有效的MS Access数据文件")) << r.failure->toStdString();
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0);
}

}  // namespace
}  // namespace folium::exchange
