// Exchange files made to harm: a view or trigger in place of the table, a computed
// column, values and files beyond the bounds. Each is refused with its reason
// before a row reaches the pool, and quickly (a view that never ends would hang
// the test). Text that only one database could keep (a NUL) comes in alike on
// both; an import or export can be stopped.

#include "exchange_fixture.h"

#include "cataloguing/exchange/exchange_table.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <ctime>

namespace folium::exchange {
namespace {

using testing::ExchangeTest;
using testing::kDay2;

// A SQLite file made by `statements` as they stand, left without a journal.
void craft(const QString& path, const QStringList& statements) {
    const QString name = QStringLiteral("craft-") + path;
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(path);
        ASSERT_TRUE(file.open());
        QSqlQuery q(file);
        for (const QString& s : statements) ASSERT_TRUE(q.exec(s)) << s.left(200).toStdString() << ": " << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("pragma journal_mode=delete")));
        q.finish();
        file.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// "create table tsm (sm text, …, marc text, id integer primary key)" with `before`
// as the first columns' declarations in place of theirs (for a computed column).
QString tableSql(const QString& smDeclaration = QStringLiteral("sm text")) {
    QStringList columns{smDeclaration};
    for (const QString& c : transferColumns().mid(1)) columns << c + QStringLiteral(" text");
    return QStringLiteral("create table tsm (") + columns.join(QLatin1Char(',')) + QStringLiteral(", id integer primary key)");
}

// A select of the exchange columns over the endless numbers n(i), `limit` of them
// when it is not 0.
QString endlessSelect(qint64 limit) {
    QStringList values;
    for (const QString& c : transferColumns()) values << QStringLiteral("'题名' || i as ") + c;
    const QString until = limit ? QStringLiteral(" where i < %1").arg(limit) : QString();
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n") + until +
           QStringLiteral(") select ") + values.join(QLatin1Char(',')) + QStringLiteral(", i as id from n");
}

QString insertRow(const QString& title, const QString& marc) {
    return QStringLiteral("insert into tsm (sm, isbn, marc) values ('%1', '', '%2')").arg(title, marc);
}

TEST_P(ExchangeTest, AFileNotShapedAsOursIsRefusedWithItsReasonBeforeAnyRow) {
    const QString longValue(kMaxValueChars + 1, QLatin1Char('x'));
    struct Case {
        const char* name;
        QStringList statements;
        const char* reason;
    };
    const QList<Case> cases = {
        {"endless.dat", {QStringLiteral("create view tsm as ") + endlessSelect(0)}, "其中的Tsm是视图，不是数据表。"},
        {"fifty-million.dat", {QStringLiteral("create view tsm as ") + endlessSelect(50'000'000)},
         "其中的Tsm是视图，不是数据表。"},
        {"trigger.dat",
         {tableSql(), insertRow("红楼梦", "r"),
          QStringLiteral("create trigger tsm_read after update on tsm begin select 1; end")},
         "其中的表Tsm带有触发器。"},
        {"computed.dat",
         {tableSql(QStringLiteral("sm text generated always as (printf('%.*c', 300000000, 'x')) virtual")),
          QStringLiteral("insert into tsm (isbn) values ('1')")},
         "其中的表Tsm带有计算列。"},
        {"long-value.dat",
         {tableSql(), insertRow("红楼梦", "r"), insertRow("西游记", longValue)},
         "过大，不予导入：字段[marc]中有长达100000个字符的值，超过了99999个字符的上限。"},
    };
    for (const Case& c : cases) {
        const QString path = file(c.name);
        craft(path, c.statements);
        // Bounded work, counted in processor time: a busy machine does not stretch it.
        const std::clock_t cpu = std::clock();
        const TransferReport r = importExchange(db(), path, QStringLiteral("王编目"), kDay2);
        EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 5.0) << c.name;
        ASSERT_TRUE(r.failure) << c.name;
        EXPECT_TRUE(r.failure->startsWith(QStringLiteral("文件[%1]").arg(path)) ||
                    r.failure->startsWith(QStringLiteral("数据文件[%1]").arg(path)))
            << r.failure->toStdString();
        EXPECT_TRUE(r.failure->endsWith(QString::fromUtf8(c.reason))) << r.failure->toStdString();
        EXPECT_EQ(r.written, 0) << c.name;
        EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0) << c.name;

        // Nor is such a file written into (a trigger would run on the export's rows).
        if (QByteArray(c.name) != "long-value.dat") {
            const TransferReport out = exportCatalogue(db(), path, kDay2);
            EXPECT_TRUE(out.failure) << c.name;
        }
    }
}

TEST_P(ExchangeTest, ANulInAFileIsDroppedAlikeOnBothDatabases) {
    craft(file(), {tableSql(), QStringLiteral("insert into tsm (sm, isbn, zzmc, marc) values "
                                              "('红' || char(0) || '楼梦', '', '曹' || char(0), 'r'), "
                                              "('西游记', '', '吴承恩', 'r')")});
    const TransferReport r = importExchange(db(), file(), QStringLiteral("王编目"), kDay2);
    ASSERT_FALSE(r.failure) << r.failure->toStdString();
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(poolRows("sm, zzmc"), (QStringList{"红楼梦|曹", "西游记|吴承恩"}));
}

TEST_P(ExchangeTest, AStoppedTransferEndsAfterItsRow) {
    int kzh = 0;
    for (const char* title : {"红楼梦", "西游记", "水浒传"})
        addCatalogue(QString::number(++kzh), {QString::fromUtf8(title), "", 100, "李四"});
    int rows = 0;
    Progress stopAfterOne;
    stopAfterOne.rowDone = [&rows](int done) { rows = done; };
    stopAfterOne.stopRequested = [&rows] { return rows >= 1; };

    // An export stopped leaves no file, and an earlier one as it was.
    const TransferReport none = exportCatalogue(db(), file("new.dat"), kDay2, stopAfterOne);
    EXPECT_TRUE(none.stopped);
    EXPECT_FALSE(none.failure);
    EXPECT_FALSE(QFile::exists(file("new.dat")));
    ASSERT_FALSE(exportCatalogue(db(), file(), kDay2).failure);
    const QStringList whole = fileRows(file(), "sm");
    addCatalogue("9", {QStringLiteral("三国演义"), "", 100, "李四"});
    rows = 0;
    EXPECT_TRUE(exportCatalogue(db(), file(), kDay2, stopAfterOne).stopped);
    EXPECT_EQ(fileRows(file(), "sm"), whole);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bm.dat"});

    // An import stopped keeps the rows it wrote.
    rows = 0;
    const TransferReport some = importExchange(db(), file(), QStringLiteral("王编目"), kDay2, stopAfterOne);
    EXPECT_TRUE(some.stopped);
    EXPECT_EQ(some.written, 1);
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 1);
}

}  // namespace
}  // namespace folium::exchange
