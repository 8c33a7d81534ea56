// The main-class patterns and the catalogue renumbering: the examples worked
// through by hand, on both databases.

#include "admin/maintenance/catalogue_renumbering.h"
#include "admin/maintenance/class_patterns.h"

#include "cataloguing/marc/field_table.h"
#include "common/db/testing/test_database.h"

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace folium::admin {
namespace {

class CatalogueUpkeepTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    static QString marcOf(const QString& kzh, const QString& title) {
        marc::MarcFieldTable t;
        std::vector<marc::MarcRow> rows(2);
        rows[0].tag = "001";
        rows[0].data = kzh;
        rows[0].indicators = "  ";
        rows[1].tag = "200";
        rows[1].code = "a";
        rows[1].data = title;
        rows[1].indicators = "1 ";
        t.setRows(rows);
        marc::Leader leader;
        return t.MakeMarcRecord(leader);
    }

    // Records with these numbers, each with a copy, a weeded copy and a book type
    // named by its title "T<number>".
    void catalogue(const QStringList& numbers) {
        db().execute("delete from scxx");
        db().execute("delete from tscc");
        db().execute("delete from tsdy");
        db().execute("delete from sm");
        for (const QString& n : numbers) {
            db().execute("insert into sm (kzh, sm, marc) values (?, ?, ?)", {n, "T" + n, marcOf(n, "T" + n)});
            db().execute("insert into scxx (tmh, kzh) values (?, ?)", {"B" + n, n});
            db().execute("insert into tscc (tmh, kzh) values (?, ?)", {"W" + n, n});
            db().execute("insert into tsdy (tmh, kzh) values (?, ?)", {"B" + n, n});
        }
    }

    // Records N0000, N0001 … without copies: more than go in one transaction.
    void recordsWithoutCopies(int count) {
        db::Transaction tx(db());
        for (int i = 0; i < count; ++i)
            db().execute("insert into sm (kzh, sm) values (?, ?)", {QStringLiteral("N%1").arg(i, 4, 10, QChar(u'0')), "T"});
        tx.commit();
    }

    // The number each title ends with, in the order of `numbers`.
    QStringList numbersOf(const QStringList& numbers) {
        QStringList out;
        for (const QString& n : numbers)
            out << db().scalar("select kzh from sm where sm=?", {"T" + n}).toString();
        return out;
    }

    QStringList column(const QString& name) {
        QStringList out;
        const db::ResultTable t = db().select("select " + name + " from para order by id");
        for (int i = 0; i < t.rowCount(); ++i) out << (t.value(i, 0).isNull() ? "<null>" : t.value(i, 0).toString());
        return out;
    }

    void keepParaRows(int rows) {
        const qint64 last = db().select("select id from para order by id").row(rows - 1).integer(0);
        db().execute("delete from para where id>?", {last});
    }
};

TEST_P(CatalogueUpkeepTest, ClassPatternsFillTheFirst22Rows) {
    keepParaRows(30);
    db().execute("update para set flh1=?", {"Q%"});
    ClassPatternRewrite run(db());
    ASSERT_EQ(run.rowCount(), 22);
    for (int i = 1; i <= kClassCount; ++i) run.write(i);
    QStringList expected;
    for (const char c : QByteArray(kClassLetters)) expected << QString(QLatin1Char(c)) + "%";
    EXPECT_EQ(expected.size(), 22);
    for (int i = 0; i < 8; ++i) expected << "<null>";
    EXPECT_EQ(column("flh1"), expected);
    EXPECT_EQ(db().select("select flh1 from para where flh1 is not null order by flh1").rowCount(), 22);
}

TEST_P(CatalogueUpkeepTest, ClassPatternsStopAtTheLastRowOfAShortTable) {
    keepParaRows(10);
    ClassPatternRewrite run(db());
    ASSERT_EQ(run.rowCount(), 10);
    for (int i = 1; i <= 10; ++i) run.write(i);
    try {
        run.write(11);
        ADD_FAILURE() << "row 11 written";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), "参数表只有10行，第11个分类号（K%）没有对应的行。");
    }
    EXPECT_EQ(column("flh1"), (QStringList{"A%", "B%", "C%", "D%", "E%", "F%", "G%", "H%", "I%", "J%"}));

    db().execute("delete from para");
    EXPECT_EQ(ClassPatternRewrite(db()).rowCount(), 0);
}

TEST_P(CatalogueUpkeepTest, RenumbersIntoTheGapsWithEverythingThatNamesTheRecord) {
    const struct {
        QStringList before, after;
    } cases[] = {
        {{"1", "2", "3", "5", "7"}, {"1", "2", "3", "5", "4"}},
        {{"12", "15", "3"}, {"3", "2", "1"}},
        {{"3", "2", "10"}, {"1", "3", "10"}},
        {{"A1", "1", "3"}, {"2", "1", "3"}},  // letters sort before digits, first into the gap
        {{"1", "2", "3"}, {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        catalogue(c.before);
        CatalogueRenumbering run(db());
        ASSERT_EQ(run.recordCount(), c.before.size());
        for (int k = 1; k <= run.recordCount(); ++k) run.renumber(k);
        const QStringList after = numbersOf(c.before);
        EXPECT_EQ(after, c.after) << c.before.join(",").toStdString();
        for (int i = 0; i < c.before.size(); ++i) {
            const QString& was = c.before[i];
            const QString& now = after[i];
            EXPECT_EQ(db().scalar("select kzh from scxx where tmh=?", {"B" + was}).toString(), now);
            EXPECT_EQ(db().scalar("select kzh from tscc where tmh=?", {"W" + was}).toString(), now);
            EXPECT_EQ(db().scalar("select kzh from tsdy where tmh=?", {"B" + was}).toString(), now);
            const QString marc = db().scalar("select marc from sm where kzh=?", {now}).toString();
            EXPECT_EQ(marc::MarcGetField(marc, u"001", u""), now);
            EXPECT_EQ(marc::MarcGetField(marc, u"200", u"a"), "T" + was);
        }
    }
}

TEST_P(CatalogueUpkeepTest, RecordsWithoutCopiesGoFirst) {
    catalogue({"1", "2", "3"});
    for (const char* table : {"scxx", "tscc", "tsdy"})
        db().execute(QStringLiteral("delete from %1 where kzh='2'").arg(QLatin1String(table)));
    db().execute("insert into scxx (tmh, kzh) values (?, ?)", {"Bnull", QVariant()});  // a copy of no record
    {
        CatalogueRenumbering run(db());
        EXPECT_EQ(run.deletedCount(), 1);
        EXPECT_EQ(run.numbers(), (QStringList{"3", "1"}));
        // Another workstation's maintenance meanwhile is refused at once.
        auto other = testDatabase().openAnother();
        EXPECT_THROW(CatalogueRenumbering{*other}, db::WholeCatalogueBusy);
        EXPECT_EQ(run.renumber(1), "2");
        EXPECT_EQ(run.renumber(2), "");
        EXPECT_EQ(numbersOf({"1", "3"}), (QStringList{"1", "2"}));
    }

    db().execute("delete from scxx");
    const QVariant tempStore = db().kind() == db::Kind::SQLite ? db().scalar("pragma temp_store") : QVariant();
    EXPECT_EQ(CatalogueRenumbering(db()).recordCount(), 0);
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 0);
    // The deletion's own settings end with it: the connection is left as it was.
    if (db().kind() == db::Kind::SQLite) {
        EXPECT_EQ(db().scalar("pragma temp_store"), tempStore);
    }
}

// More records without copies than go in one transaction: every one goes, but one
// given a copy after the list was read, in a batch after the first, stays.
TEST_P(CatalogueUpkeepTest, ManyRecordsWithoutCopiesGoButOneGivenACopyMeanwhile) {
    catalogue({"1"});
    constexpr int kWithout = 1201;
    recordsWithoutCopies(kWithout);
    int told = 0;
    CatalogueRenumbering run(db(), [&](const QString&) {
        if (++told == 700) db().execute("insert into scxx (tmh, kzh) values (?, ?)", {"B1000", "N1000"});
    });
    EXPECT_EQ(told, kWithout);
    EXPECT_EQ(run.deletedCount(), kWithout - 1);
    EXPECT_EQ(run.numbers(), (QStringList{"N1000", "1"}));
}

// A desk's first copy of a record saved while the deletion's one statement runs
// (the statement waits for the record's row, which the copy's reference holds, and
// finds the copy once the desk has committed): the record stays with its copy, and
// every other record without copies still goes.
TEST_P(CatalogueUpkeepTest, ARecordGivenItsFirstCopyWhileTheStatementRunsStays) {
    if (db().kind() != db::Kind::PostgreSQL) GTEST_SKIP() << "SQLite's one statement holds the write lock throughout";
    catalogue({"1"});
    constexpr int kWithout = 1201;
    recordsWithoutCopies(kWithout);
    const QVariant maintenance = db().scalar("select pg_backend_pid()");
    const db::ConnectionString cs = db().connectionString();
    std::promise<void> saving;
    // The desk, on a connection of its own: its copy is in, not yet committed, when
    // the maintenance begins; it commits once the maintenance waits for it.
    std::thread desk([&] {
        QString error;
        auto other = db::Database::open(cs, &error);
        if (!other) {
            ADD_FAILURE() << error.toStdString();
            saving.set_value();
            return;
        }
        db::Transaction tx(*other);
        other->execute("insert into scxx (tmh, kzh) values (?, ?)", {"B1000", "N1000"});
        saving.set_value();
        for (int i = 0; i < 1500; ++i) {
            if (other->scalar("select count(*) from pg_locks where pid = ? and not granted", {maintenance}).toInt() > 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        tx.commit();
    });
    saving.get_future().wait();
    int told = 0;
    std::optional<CatalogueRenumbering> run;
    EXPECT_NO_THROW(run.emplace(db(), [&](const QString&) { ++told; }));
    desk.join();
    ASSERT_TRUE(run);
    EXPECT_EQ(told, kWithout);
    EXPECT_EQ(run->deletedCount(), kWithout - 1);
    EXPECT_EQ(run->numbers(), (QStringList{"N1000", "1"}));
    EXPECT_EQ(db().scalar("select count(*) from scxx where kzh='N1000'").toInt(), 1);
}

TEST_P(CatalogueUpkeepTest, ANumberStillNamedByAGoneRecordsRowsIsNoGap) {
    catalogue({"1", "2", "3", "5"});
    // Record 2 lost its copies; its weeded copy and book-type row stay behind.
    db().execute("delete from scxx where kzh='2'");
    CatalogueRenumbering run(db());
    ASSERT_EQ(run.numbers(), (QStringList{"5", "3", "1"}));
    for (int k = 1; k <= run.recordCount(); ++k) run.renumber(k);
    EXPECT_EQ(numbersOf({"1", "3", "5"}), (QStringList{"1", "3", "5"}));
    EXPECT_EQ(db().scalar("select count(*) from tscc where kzh='2'").toInt(), 1);
}

TEST_P(CatalogueUpkeepTest, AnUnreadableRecordTextStaysAsItWas) {
    EXPECT_EQ(withControlField("", "4"), "");
    EXPECT_EQ(withControlField("not a record", "4"), "not a record");
    catalogue({"5"});
    db().execute("update sm set marc=null");
    CatalogueRenumbering run(db());
    EXPECT_EQ(run.renumber(1), "1");
    EXPECT_TRUE(db().scalar("select marc from sm where kzh='1'").isNull());
}

FOLIUM_DB_TEST_BACKENDS(CatalogueUpkeepTest);

}  // namespace
}  // namespace folium::admin
