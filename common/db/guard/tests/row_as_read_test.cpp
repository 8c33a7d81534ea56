// Saves of a row read earlier, unique-key refusals and the whole-catalogue lock, on
// both databases, with two connections standing for two workstations.
#include "common/db/guard/row_as_read.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/guard/named_lock.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include "common/money/money.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

class RowAsReadTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::None; }
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        createLockTables(db());  // the named locks' tables of every database of ours
        db().execute(QStringLiteral("create table rar (id integer primary key, t varchar(20), d date, n integer, "
                                    "u varchar(20) unique, m varchar(20) not null)"));
        db().execute(QStringLiteral("insert into rar (id, t, d, n, u, m) values (1, null, ?, 5, 'a', 'x')"),
                     {QDate(2026, 3, 1)});
    }
    QVariant stored(const QString& column) {
        return db().scalar(QStringLiteral("select %1 from rar where id=1").arg(column));
    }
};

TEST_P(RowAsReadTest, TheSecondSaveOfARowReadBeforeTheFirstIsRefused) {
    auto other = testDatabase().openAnother();
    // Both workstations read: t Null (shown as ""), d 2026-03-01, n 5.
    const QVariantList asRead{QString(), QDate(2026, 3, 1), 5};
    auto save = [&](const QString& t, int n) {
        return UpdateAsRead(QStringLiteral("rar"), {QStringLiteral("id")}, {1})
            .set(QStringLiteral("t"), asRead[0], t)
            .check(QStringLiteral("d"), asRead[1])
            .set(QStringLiteral("n"), asRead[2], n);
    };
    save(QStringLiteral("甲"), 6).run(*other);
    try {
        save(QStringLiteral("乙"), 7).run(db());
        FAIL() << "the second save went through";
    } catch (const RowChangedError& e) {
        EXPECT_EQ(e.message(), rowChangedMessage());
    }
    EXPECT_EQ(stored(QStringLiteral("t")).toString(), QStringLiteral("甲"));
    EXPECT_EQ(stored(QStringLiteral("n")).toInt(), 6);
    // A row that is gone is refused the same way.
    EXPECT_THROW(UpdateAsRead(QStringLiteral("rar"), {QStringLiteral("id")}, {2}).set(QStringLiteral("n"), 5, 1).run(db()),
                 RowChangedError);
    // Inside the caller's transaction the refusal leaves the transaction usable.
    Transaction tx(db());
    EXPECT_THROW(save(QStringLiteral("乙"), 7).run(db()), RowChangedError);
    EXPECT_FALSE(db().transactionSpoiled());
    tx.commit();
}

// A delete of a row read earlier: refused while another workstation changed the row
// or after it deleted it; the row as read is deleted.
TEST_P(RowAsReadTest, ADeleteOfARowChangedOrGoneMeanwhileIsRefused) {
    auto other = testDatabase().openAnother();
    db().execute(QStringLiteral("insert into rar (id, t, d, n, u, m) values (2, 'b', null, 0, 'b', 'y')"));
    auto remove = [](int id, const QVariantList& asRead) {
        return DeleteAsRead(QStringLiteral("rar"), {QStringLiteral("id")}, {id})
            .check({QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("n")}, asRead);
    };
    const QVariantList one{QString(), QDate(2026, 3, 1), 5};
    UpdateAsRead(QStringLiteral("rar"), {QStringLiteral("id")}, {1}).set(QStringLiteral("n"), 5, 6).run(*other);
    EXPECT_THROW(remove(1, one).run(db()), RowChangedError);
    EXPECT_EQ(stored(QStringLiteral("count(*)")).toInt(), 1);
    // Values compare as the form holds them: Null shown as "", 0 as nothing.
    remove(2, {QStringLiteral("b"), QString(), QString()}).run(*other);
    EXPECT_THROW(remove(2, {QStringLiteral("b"), QString(), QString()}).run(db()), RowChangedError);
    remove(1, {QString(), QStringLiteral("2026-03-01"), QStringLiteral("6")}).run(db());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from rar")).toInt(), 0);
}

// A compare that writes nothing (a deletion's own checks before it removes rows
// itself): refused while another workstation changed the row or after it deleted
// it; passed, the row is left as it was and stays locked to the caller's end.
TEST_P(RowAsReadTest, ACompareOnlyOfARowChangedOrGoneMeanwhileIsRefusedAndWritesNothing) {
    auto other = testDatabase().openAnother();
    auto compare = [](int id, const QVariantList& asRead) {
        return CompareAsRead(QStringLiteral("rar"), {QStringLiteral("id")}, {id})
            .check({QStringLiteral("t"), QStringLiteral("d")}, asRead)
            .check(QStringLiteral("n"), 5);
    };
    const QVariantList one{QString(), QDate(2026, 3, 1)};
    compare(1, one).run(db());
    EXPECT_EQ(stored(QStringLiteral("n")).toInt(), 5);
    EXPECT_TRUE(stored(QStringLiteral("t")).isNull());
    EXPECT_THROW(compare(2, one).run(db()), RowChangedError);
    UpdateAsRead(QStringLiteral("rar"), {QStringLiteral("id")}, {1}).set(QStringLiteral("n"), 5, 6).run(*other);
    EXPECT_THROW(compare(1, one).run(db()), RowChangedError);
    EXPECT_EQ(stored(QStringLiteral("n")).toInt(), 6);
}

// A compare given nothing to compare is a programming error: it is refused at run,
// however it was made, before it reads or writes anything; the row stays as it was.
TEST_P(RowAsReadTest, ACompareOfNothingIsRefusedAtRun) {
    db().execute(QStringLiteral("create table one (a varchar(10), b integer)"));
    db().execute(QStringLiteral("insert into one (a, b) values ('甲', 1)"));
    const QString rar = QStringLiteral("rar"), id = QStringLiteral("id"), n = QStringLiteral("n");
    const bool formShowedIt = false;  // a compare chained only on a path not taken
    const struct {
        const char* name;
        std::function<void(Database&)> run;
    } cases[] = {
        {"update given nothing", [&](Database& d) { UpdateAsRead(rar, {id}, {1}).run(d); }},
        {"update only written", [&](Database& d) { UpdateAsRead(rar, {id}, {1}).write(n, 9).run(d); }},
        {"update made on the heap",
         [&](Database& d) {
             auto update = std::make_unique<UpdateAsRead>(rar, QStringList{id}, QVariantList{1});
             update->write(n, 9);
             update->run(d);
         }},
        {"update with an empty list of columns",
         [&](Database& d) { UpdateAsRead(rar, {id}, {1}).set(QStringList{}, {}, {}).write(n, 9).run(d); }},
        {"only row, only written",
         [&](Database& d) { UpdateAsRead::onlyRow(QStringLiteral("one")).write(QStringLiteral("a"), QStringLiteral("乙")).run(d); }},
        {"compare given nothing", [&](Database& d) { CompareAsRead(rar, {id}, {1}).run(d); }},
        {"compare with an empty list of columns",
         [&](Database& d) { CompareAsRead(rar, {id}, {1}).check(QStringList{}, {}).run(d); }},
        {"delete given nothing", [&](Database& d) { DeleteAsRead(rar, {id}, {1}).run(d); }},
        {"delete whose compare is on a path not taken",
         [&](Database& d) {
             DeleteAsRead remove(rar, {id}, {1});
             if (formShowedIt) remove.check(n, 5);
             remove.run(d);
         }},
        {"delete with an empty list of columns", [&](Database& d) { DeleteAsRead(rar, {id}, {1}).check(QStringList{}, {}).run(d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.run(db()), std::logic_error);
        // Inside the caller's transaction too, which stays usable.
        Transaction tx(db());
        EXPECT_THROW(c.run(db()), std::logic_error);
        EXPECT_FALSE(db().transactionSpoiled());
        tx.commit();
        EXPECT_EQ(stored(QStringLiteral("count(*)")).toInt(), 1);
        EXPECT_EQ(stored(n).toInt(), 5);
        EXPECT_EQ(db().scalar(QStringLiteral("select a from one")).toString(), QStringLiteral("甲"));
    }
    // The first row of a table read empty compares by itself (the table still empty).
    db().execute(QStringLiteral("delete from one"));
    UpdateAsRead::intoEmptyTable(QStringLiteral("one")).write(QStringLiteral("a"), QStringLiteral("乙")).run(db());
    EXPECT_EQ(db().scalar(QStringLiteral("select a from one")).toString(), QStringLiteral("乙"));
}

// A one-row table without a key: saved over its only row, or as the first row of a
// table read empty; a table that no longer holds exactly what was read is refused.
TEST_P(RowAsReadTest, TheOnlyRowOfATableWithoutAKey) {
    db().execute(QStringLiteral("create table one (a varchar(10), b integer)"));
    auto other = testDatabase().openAnother();
    const auto first = [](const char* a) {
        return UpdateAsRead::intoEmptyTable(QStringLiteral("one")).write(QStringLiteral("a"), QString::fromUtf8(a));
    };
    const auto over = [](const QVariant& asRead, const char* a) {
        return UpdateAsRead::onlyRow(QStringLiteral("one")).set(QStringLiteral("a"), asRead, QString::fromUtf8(a));
    };
    EXPECT_THROW(over(QVariant(), "甲").run(db()), RowChangedError);  // no row to write over
    first("甲").run(*other);
    EXPECT_THROW(first("乙").run(db()), RowChangedError);  // read empty, stored meanwhile
    over(QStringLiteral("甲"), "丙").run(db());
    EXPECT_THROW(over(QStringLiteral("甲"), "丁").run(*other), RowChangedError);
    EXPECT_EQ(db().scalar(QStringLiteral("select a from one")).toString(), QStringLiteral("丙"));
    db().execute(QStringLiteral("insert into one (a) values ('丙')"));
    EXPECT_THROW(over(QStringLiteral("丙"), "戊").run(db()), RowChangedError);  // two rows: neither written
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from one where a='丙'")).toInt(), 2);
}

TEST_P(RowAsReadTest, ValuesCompareAsTheFormHoldsThem) {
    const QVariant storedDate = db().scalar(QStringLiteral("select d from rar where id=1"));
    struct Case {
        QVariant stored, asRead;
        bool same;
    } cases[] = {
        {QVariant(), QString(), true},
        {QVariant(), QStringLiteral(""), true},
        {QVariant(), 0, true},
        {QVariant(), QDate(), true},
        {QVariant(), QByteArray(), true},
        {QVariant(), QStringLiteral("x"), false},
        {QStringLiteral("x"), QStringLiteral("x "), false},
        {storedDate, QDate(2026, 3, 1), true},
        {storedDate, QDate(2026, 3, 2), false},
        {QStringLiteral("2026-03-01 10:00:00"), QDateTime(QDate(2026, 3, 1), QTime(10, 0)), true},
        {QStringLiteral("5"), 5, true},
        {qlonglong(1250), 1250, true},
        {5.5, 5, false},
        // Without the column's type: a number and its text are one value, a text "0" is no Null.
        {qlonglong(0), QStringLiteral("0"), true},
        {QStringLiteral("2.00"), 2, true},
        {QVariant(), QStringLiteral("0"), false},
        {QStringLiteral("0"), QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameAsRead(c.stored, c.asRead), c.same) << c.stored.toString().toStdString() << " / "
                                                           << c.asRead.toString().toStdString();
}

TEST_P(RowAsReadTest, UniqueKeyRefusalsAreToldApartOnBoth) {
    try {
        db().execute(QStringLiteral("insert into rar (id, u, m) values (2, 'a', 'y')"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(isUniqueKeyRefusal(e)) << e.message().toStdString();
    }
    try {
        db().execute(QStringLiteral("insert into rar (id, u, m) values (3, 'b', null)"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(isUniqueKeyRefusal(e)) << e.message().toStdString();
    }
}

TEST_P(RowAsReadTest, ASecondWholeCatalogueOperationIsRefusedAtOnce) {
    auto other = testDatabase().openAnother();
    {
        WholeCatalogueLock first(db(), QStringLiteral("编目维护"));
        try {
            WholeCatalogueLock second(*other, QStringLiteral("系统初始化"));
            FAIL() << "two whole-catalogue operations at once";
        } catch (const WholeCatalogueBusy& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("另一工作站"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("[系统初始化]")));
        }
    }
    WholeCatalogueLock again(*other, QStringLiteral("系统初始化"));  // free once the first ended
}

FOLIUM_DB_TEST_BACKENDS(RowAsReadTest);

// A value stored in a real column of each type and read back as the database gives
// it, against what a window may keep of it: equal values pass whatever form the
// window holds, different ones are refused.
class AsReadFormsTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::Tables; }
};

TEST_P(AsReadFormsTest, StoredValuesAgainstTheFormsAWindowKeeps) {
    using folium::Money;
    db().execute(QStringLiteral("insert into para (id) values (1)"));
    db().execute(QStringLiteral("insert into tsdd (id) values (1)"));
    db().execute(QStringLiteral("insert into scxx (tmh) values ('1')"));
    struct Target {
        const char *table, *column, *key;
        QVariant keyValue;
    };
    const Target integer{"para", "hmcd", "id", 1}, decimal{"para", "pl", "id", 1}, money{"para", "pl2", "id", 1},
        text{"para", "gcdz", "id", 1}, date{"tsdd", "dgrq", "id", 1}, dateTime{"scxx", "rkrq", "tmh", "1"};
    const QVariant null;
    const QDate day(2026, 3, 1);
    const QDateTime ten(day, QTime(10, 0));
    struct Case {
        Target target;
        QVariant stored, asRead;
        bool same;
    } cases[] = {
        {integer, 0, QStringLiteral("0"), true},
        {integer, 0, 0, true},
        {integer, 0, null, true},
        {integer, 0, QStringLiteral(""), true},
        {integer, null, QStringLiteral("0"), true},
        {integer, 10, QStringLiteral(" 10"), true},
        {integer, 10, 10.0, true},
        {integer, 0, QStringLiteral("10"), false},
        {integer, 10, QStringLiteral("0"), false},
        {integer, 10, null, false},
        {integer, 7, QStringLiteral("7x"), false},
        {decimal, QStringLiteral("2.00"), QStringLiteral("2"), true},
        {decimal, QStringLiteral("2.00"), QStringLiteral("2.00"), true},
        {decimal, QStringLiteral("2.00"), 2, true},
        {decimal, QStringLiteral("2.50"), 2.5, true},
        {decimal, QStringLiteral("2.50"), QVariant::fromValue(Money::fromCents(250)), true},
        {decimal, QStringLiteral("0.00"), null, true},
        {decimal, QStringLiteral("0.00"), QStringLiteral("0"), true},
        {decimal, QStringLiteral("2.50"), QStringLiteral("2.5"), true},
        {decimal, QStringLiteral("2.50"), QStringLiteral("2"), false},
        {money, 1250, QVariant::fromValue(Money::fromCents(1250)), true},
        {money, 1250, qlonglong(1250), true},
        {money, 1250, QStringLiteral("12.50"), true},
        {money, 1250, QStringLiteral("12.5"), true},
        {money, QVariant::fromValue(Money::fromCents(1250)), QStringLiteral("12.50"), true},
        {money, 1250, QStringLiteral("12.00"), false},
        {money, 1250, QVariant::fromValue(Money::fromCents(1200)), false},
        {money, 0, QStringLiteral("0.00"), true},
        {money, 0, null, true},
        {money, null, QVariant::fromValue(Money()), true},
        {money, null, QStringLiteral(""), true},
        {money, 0, QStringLiteral("0.01"), false},
        {text, QStringLiteral("0"), QStringLiteral("0"), true},
        {text, QStringLiteral("0"), null, false},
        {text, QStringLiteral("0"), QStringLiteral(""), false},
        {text, null, QStringLiteral("0"), false},
        {text, null, QStringLiteral(""), true},
        {text, QStringLiteral(""), null, true},
        {text, QStringLiteral("5"), 5, true},
        {text, QStringLiteral("007"), QStringLiteral("7"), false},
        {text, QStringLiteral("2.00"), QStringLiteral("2"), false},
        {text, QStringLiteral("a"), QStringLiteral("a "), false},
        {date, day, day, true},
        {date, day, QStringLiteral("2026-03-01"), true},
        {date, day, QDateTime(day, QTime(0, 0)), true},
        {date, null, QDate(), true},
        {date, null, QStringLiteral(""), true},
        {date, day, QDate(2026, 3, 2), false},
        {date, day, QStringLiteral("2026-03-02"), false},
        {date, day, null, false},
        {date, null, day, false},
        {dateTime, ten, ten, true},
        {dateTime, ten, QStringLiteral("2026-03-01 10:00:00"), true},
        {dateTime, ten, QStringLiteral("2026-03-01T10:00:00"), true},
        {dateTime, ten, ten.addMSecs(400), true},
        {dateTime, null, QStringLiteral(""), true},
        {dateTime, ten, ten.addSecs(1), false},
        {dateTime, ten, QStringLiteral("2026-03-01 10:00:01"), false},
        {dateTime, ten, null, false},
    };
    for (const Case& c : cases) {
        const Target& t = c.target;
        db().execute(QStringLiteral("update %1 set %2=? where %3=?").arg(t.table, t.column, t.key), {c.stored, t.keyValue});
        bool same = true;
        try {
            CompareAsRead(t.table, {t.key}, {t.keyValue}).check(t.column, c.asRead).run(db());
        } catch (const RowChangedError&) {
            same = false;
        }
        EXPECT_EQ(same, c.same) << t.table << "." << t.column << " stored "
                                << c.stored.toString().toStdString() << " (" << c.stored.typeName() << "), read "
                                << c.asRead.toString().toStdString() << " (" << c.asRead.typeName() << ")";
    }
}

FOLIUM_DB_TEST_BACKENDS(AsReadFormsTest);

}  // namespace
