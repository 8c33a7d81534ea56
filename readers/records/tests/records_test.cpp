// Card numbers, the input template, the type and unit lists, readers and
// their renamed cards, the reader list routine and the re-issue selections.

#include "readers/records/card_number.h"
#include "readers/records/photo.h"
#include "readers/records/reader_lists.h"
#include "readers/records/reader_routines.h"
#include "readers/records/reader_store.h"
#include "readers/records/reader_template.h"
#include "readers/records/reissue.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/lock_waiters.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace folium;
using namespace folium::readers;
using db::testing::DbTest;

// Each case traces NextCardNumber. "000458" follows "000457" at length 6. "999999" grows to seven
// digits and is returned at that length. " 12 " is trimmed and padded to "000013". "A12" and the
// empty text give empty text. Length 7 pads to seven digits.
TEST(CardNumber, NextIsPaddedAndALongerOneIsLeft) {
    struct Case { const char* card; int length; const char* next; };
    const Case cases[] = {
        {"000457", 6, "000458"}, {"999999", 6, "1000000"}, {" 12 ", 6, "000013"},
        {"A12", 6, ""}, {"", 6, ""}, {"0000009", 7, "0000010"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextCardNumber(QString::fromUtf8(c.card), c.length), QString::fromUtf8(c.next)) << c.card;
    // "1000000" is seven characters long, one too many for length 6.
    EXPECT_FALSE(HasCardLength(QStringLiteral("1000000"), 6));
    EXPECT_TRUE(HasCardLength(QStringLiteral("ABCDEF"), 6));  // only the length is checked
    EXPECT_EQ(CardLengthMessage(6), QStringLiteral("读者证号为[6]位数字！"));
}

// Formatting then parsing gives the same template, -1 position included. A null text gives the
// same result as DefaultTemplate(today).
TEST(ReaderTemplateText, StoredFormAndPieceByPieceDefaults) {
    const QDate today(2026, 12, 13);
    ReaderTemplate t{1, 2, -1, 3, QDate(2026, 1, 2), QDate(2029, 1, 2)};
    EXPECT_EQ(FormatTemplate(t), QStringLiteral("1$2$-1$3$2026-01-02$2029-01-02$"));
    EXPECT_EQ(ParseTemplate(FormatTemplate(t), today), t);
    EXPECT_EQ(ParseTemplate(QString(), today), DefaultTemplate(today));
    // Bad pieces fall back one at a time. "x" becomes sex 0 and "notadate" becomes today, while
    // status 1 and the start date read as written.
    const auto bad = ParseTemplate(QStringLiteral("x$1$2$3$2026-01-02$notadate$"), today);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->SexIndex, 0);
    EXPECT_EQ(bad->StatusIndex, 1);
    EXPECT_EQ(bad->StartDate, QDate(2026, 1, 2));
    EXPECT_EQ(bad->EndDate, today);
    // Eight pieces plus the empty one after the last "$" make nine, more than seven, so nullopt is
    // returned.
    EXPECT_FALSE(ParseTemplate(QStringLiteral("1$1$1$1$a$b$c$d$"), today));
}

// PhotoBytes gives bytes that start with "BM", and a pixel survives the round trip. Bytes that are
// not a picture give a null image, and a null image gives empty bytes.
TEST(Photo, BitmapBytesRoundTripAndJunkIsNoPicture) {
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    const QByteArray bytes = PhotoBytes(picture);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(PhotoImage(bytes).pixel(3, 3), picture.pixel(3, 3));
    EXPECT_TRUE(PhotoImage(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(PhotoBytes(QImage()).isEmpty());
}

// The tests use para rows by id as list positions and as card-length settings. Every reader is
// added through AddReader.
class ReadersDb : public DbTest {
protected:
    void paraRows(int n) {
        for (int i = 1; i <= n; ++i) db().execute("insert into para (id) values (?)", {i});
    }
    // Each reader gets card start date 2026-09-01 and status 有效 unless one is passed.
    // ReissueSelections relies on that start date.
    void reader(const QString& card, const QString& name, const QString& unit = {}, const QString& type = {},
                const QString& status = QStringLiteral("有效")) {
        ReaderRecord r;
        r.dzzh = card;
        r.dzxm = name;
        r.dzdw = unit;
        r.dzlx = type;
        r.zt = status;
        r.bzrq = QDate(2026, 9, 1);
        // ASSERT in a void helper leaves only the helper on failure; the calling test goes on.
        ASSERT_EQ(AddReader(db(), r), SaveOutcome::Saved);
    }
    int count(const QString& sql, const QVariantList& b = {}) { return db().scalar(sql, b).toInt(); }
};

// With no para rows the length is 6. Once rows exist, hmcd of row 2 decides it, here 8.
TEST_P(ReadersDb, CardLengthFromRowTwoOrSix) {
    EXPECT_EQ(ReadCardLength(db()), 6);
    paraRows(2);
    db().execute("update para set hmcd=8 where id=2");
    EXPECT_EQ(ReadCardLength(db()), 8);
}

// User 4 has no dzmb yet. The first load therefore replaces the 2000-01-01 default with today's
// and captures the empty text as asRead.
TEST_P(ReadersDb, TemplateStoredInTheOperatorsRow) {
    db().execute("insert into \"user\" (yhxm, dlm, id) values ('王', 'wang', 4)");
    const QDate today(2026, 12, 13);
    ReaderTemplate t = DefaultTemplate(QDate(2000, 1, 1));
    QString asRead;
    ASSERT_TRUE(LoadReaderTemplate(db(), 4, today, &t, &asRead));
    EXPECT_EQ(t, DefaultTemplate(today));
    const ReaderTemplate saved{1, 0, -1, 2, QDate(2026, 12, 1), QDate(2030, 6, 30)};
    // The save succeeds because dzmb still holds what was read. The stored text shows the -1
    // position and both dates in the stored format.
    SaveReaderTemplate(db(), 4, asRead, saved);
    EXPECT_EQ(db().scalar("select dzmb from \"user\" where id=4").toString(),
              QStringLiteral("1$0$-1$2$2026-12-01$2030-06-30$"));
    // A load without storedText still fills t.
    ASSERT_TRUE(LoadReaderTemplate(db(), 4, today, &t));
    EXPECT_EQ(t, saved);
}

// With para rows but no dzlx values there is nothing to refill, and a notice names the column.
TEST_P(ReadersDb, ComboSkipsEmptyAndWarnsWithoutValues) {
    paraRows(3);
    ComboFill none = ReadCombo(db(), QStringLiteral("dzlx"));
    EXPECT_FALSE(none.refill);
    ASSERT_TRUE(none.notice);
    EXPECT_EQ(none.notice->text, QStringLiteral("dzlx参数设置错误：请先添加读者单位和读者类型。"));
    // ' 一系 ' is trimmed. The empty value in row 1 and the NULL in row 2 are left out.
    db().execute("update para set dzdw=' 一系 ' where id=3");
    db().execute("update para set dzdw='' where id=1");
    ComboFill units = ReadCombo(db(), QStringLiteral("dzdw"));
    EXPECT_TRUE(units.refill);
    EXPECT_FALSE(units.notice);
    EXPECT_EQ(units.items, QStringList{QStringLiteral("一系")});
    // A column argument that is not a column name throws db::DbError.
    EXPECT_THROW(ReadCombo(db(), QStringLiteral("dzdw from para; --")), db::DbError);
}

// Type 学生 is moved to the top and 研究生 is added with no para row (-1). 学生 lands in row 1 with its
// zdjs, jrrq, xjcs and ws. 教师 keeps its zdjs of 10. The new type's rules are NULL.
TEST_P(ReadersDb, TypeMovedOrDeletedKeepsItsLendingRules) {
    paraRows(3);
    db().execute("update para set dzlx='教师', zdjs=10, jrrq=60, xjcs=2, ws=1 where id=1");
    db().execute("update para set dzlx='学生', zdjs=5, jrrq=30, xjcs=1, ws=0 where id=2");
    QList<ListEntry> types = ReadTypeList(db());
    ASSERT_EQ(types.size(), 2);
    const QList<ListEntry> read = types;
    types.swapItemsAt(0, 1);  // 学生 moved up
    types << ListEntry{QStringLiteral("研究生"), -1};
    SaveTypeList(db(), read, types);
    auto rules = [&](const char* type) {
        return db().select("select zdjs, jrrq, xjcs, ws from para where dzlx=?", {QString::fromUtf8(type)});
    };
    EXPECT_EQ(rules("学生").rows.value(0), (QVariantList{5, 30, 1, 0}));
    EXPECT_EQ(rules("教师").rows.value(0).value(0).toInt(), 10);
    EXPECT_TRUE(rules("研究生").rows.value(0).value(0).isNull());
    EXPECT_EQ(db().scalar("select dzlx from para where id=1").toString(), QStringLiteral("学生"));

    types = ReadTypeList(db());
    const QList<ListEntry> readAgain = types;
    // Deleting 学生 moves 教师 into row 1 with its rules. No row keeps zdjs 5, and row 3 ends with no
    // type.
    types.removeAt(0);  // 学生 deleted: 教师 moves into row 1 with its rules
    SaveTypeList(db(), readAgain, types);
    EXPECT_EQ(db().scalar("select zdjs from para where id=1").toInt(), 10);
    EXPECT_EQ(count("select count(*) from para where zdjs=5"), 0);
    EXPECT_TRUE(db().scalar("select dzlx from para where id=3").isNull());
}

// Three entries cannot fit in two para rows. Both saves throw, and row 1 still holds 甲.
TEST_P(ReadersDb, ListLongerThanParaStoresNothing) {
    paraRows(2);
    db().execute("update para set dzdw='甲' where id=1");
    const QList<ListEntry> three{{QStringLiteral("乙"), -1}, {QStringLiteral("丙"), -1}, {QStringLiteral("丁"), -1}};
    EXPECT_THROW(SaveUnitList(db(), ReadUnitList(db()), three), db::DbError);
    EXPECT_THROW(SaveTypeList(db(), ReadTypeList(db()), three), db::DbError);
    EXPECT_EQ(db().scalar("select dzdw from para where id=1").toString(), QStringLiteral("甲"));
}

// Read order is alphabetical, so 'a' comes first even though it sits in row 2.
TEST_P(ReadersDb, UnitsAreWrittenInTheEditorsOrderEmptyRowsFirst) {
    paraRows(3);
    db().execute("update para set dzdw='b' where id=1");
    db().execute("update para set dzdw='a' where id=2");
    const QList<ListEntry> units = ReadUnitList(db());
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[0].text, QStringLiteral("a"));
    // Saving that list puts 'a' in row 3 and 'b' in row 2, and clears row 1.
    SaveUnitList(db(), units, units);
    EXPECT_EQ(db().scalar("select dzdw from para where id=3").toString(), QStringLiteral("a"));
    EXPECT_EQ(db().scalar("select dzdw from para where id=2").toString(), QStringLiteral("b"));
    EXPECT_TRUE(db().scalar("select dzdw from para where id=1").isNull());
}

// The in-use list comes from reader rows only, so it is empty before any reader exists.
TEST_P(ReadersDb, ListInUseComesFromReadersAndTypesKeepTheirRow) {
    paraRows(2);
    db().execute("update para set dzlx='学生', zdjs=5 where id=2");
    EXPECT_TRUE(ReadListInUse(db(), QStringLiteral("dzlx")).isEmpty());
    reader("000001", "甲", "一系", "学生");
    reader("000002", "乙", "二系", "访客");
    const QList<ListEntry> inUse = ReadListInUse(db(), QStringLiteral("dzlx"));
    // 访客 has no para row, so it gets -1. 学生 keeps its para id 2. By pinyin, fang comes before xue.
    EXPECT_EQ(inUse, (QList<ListEntry>{{QStringLiteral("访客"), -1}, {QStringLiteral("学生"), 2}}));
}

TEST_P(ReadersDb, UnitsAndValuesInUseComeInPinyinOrder) {
    // Code-point order would give 北 安 张.
    paraRows(4);
    db().execute("update para set dzdw='张庄' where id=1");
    db().execute("update para set dzdw='北京' where id=2");
    db().execute("update para set dzdw='安徽' where id=4");
    QStringList units;
    for (const ListEntry& e : ReadUnitList(db())) units << e.text;
    EXPECT_EQ(units, (QStringList{QStringLiteral("安徽"), QStringLiteral("北京"), QStringLiteral("张庄")}));
    // Saving the list unchanged clears row 1 and puts 安徽 in row 3. Reading it again keeps pinyin
    // order.
    SaveUnitList(db(), ReadUnitList(db()), ReadUnitList(db()));
    EXPECT_TRUE(db().scalar("select dzdw from para where id=1").isNull());
    EXPECT_EQ(db().scalar("select dzdw from para where id=3").toString(), QStringLiteral("安徽"));
    EXPECT_EQ(ReadUnitList(db()).value(2).text, QStringLiteral("张庄"));

    reader("000001", "甲", "张庄");
    reader("000002", "乙", "北京");
    reader("000003", "丙", "安徽");
    reader("000004", "丁", "北京");
    QStringList inUse;
    for (const ListEntry& e : ReadListInUse(db(), QStringLiteral("dzdw"))) inUse << e.text;
    // 北京 is used twice but appears once, in the same order as the unit list.
    EXPECT_EQ(inUse, units);
}

// Two workstations add one card at once: the one that stores it second is told
// the card exists, on both databases, as when it was stored long before.
TEST_P(ReadersDb, ACardStoredAtTheSameMomentElsewhereIsADuplicate) {
    // A second connection plays the other workstation.
    QString error;
    auto other = db::Database::open(testDatabase().connectionString(), &error);
    ASSERT_TRUE(other) << error.toStdString();
    std::atomic<bool> stored{false};
    // The other connection inserts card 000900 inside an open transaction. It commits only after
    // some lock is being waited for, which happens when AddReader here blocks on that row.
    std::thread elsewhere([&] {
        db::Transaction tx(*other);
        ReaderRecord r;
        r.dzzh = QStringLiteral("000900");
        r.dzxm = QStringLiteral("先到者");
        other->execute(QStringLiteral("insert into reader (dzzh, dzxm) values (?, ?)"), {r.dzzh, r.dzxm});
        stored = true;
        EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(*other));
        tx.commit();
    });
    while (!stored) std::this_thread::yield();
    ReaderRecord mine;
    mine.dzzh = QStringLiteral("000900");
    mine.dzxm = QStringLiteral("后到者");
    SaveOutcome outcome = SaveOutcome::Saved;
    // Whether AddReader sees the committed row or has its own insert refused, it must report
    // DuplicateCard and not throw. The first comer's name stays.
    EXPECT_NO_THROW(outcome = AddReader(db(), mine));
    elsewhere.join();
    EXPECT_EQ(outcome, SaveOutcome::DuplicateCard);
    EXPECT_EQ(ReadReader(db(), QStringLiteral("000900"))->dzxm, QStringLiteral("先到者"));
}

// The duplicate is refused and leaves the first name in place.
TEST_P(ReadersDb, AddRefusesADuplicateAndSearchBindsItsText) {
    reader("000457", "王小明", "一系");
    reader("000458", "O'Brien", "二系");
    ReaderRecord dup;
    dup.dzzh = QStringLiteral("000457");
    dup.dzxm = QStringLiteral("另一个");
    EXPECT_EQ(AddReader(db(), dup), SaveOutcome::DuplicateCard);
    EXPECT_EQ(ReadReader(db(), QStringLiteral("000457"))->dzxm, QStringLiteral("王小明"));

    // Search text is bound as a value. A quote matches only O'Brien, the quoted condition matches
    // no name, and "%" matches no name because it is taken as a literal character.
    EXPECT_EQ(SearchReaders(db(), SearchField::Name, QStringLiteral("'")).size(), 1);
    EXPECT_EQ(SearchReaders(db(), SearchField::Name, QStringLiteral("' or '1'='1")).size(), 0);
    EXPECT_EQ(SearchReaders(db(), SearchField::Name, QStringLiteral("%")).size(), 0);
    // "45" is contained in both 000457 and 000458.
    EXPECT_EQ(SearchReaders(db(), SearchField::Card, QStringLiteral("45")).size(), 2);
    EXPECT_EQ(SearchReaders(db(), SearchField::Unit, QStringLiteral("一")).value(0).dzzh, QStringLiteral("000457"));
}

// Every column round-trips, including a leap-day birth date and photo bytes. Arrears of 12.5 are
// stored as 1250 cents.
TEST_P(ReadersDb, EveryColumnIsWrittenAndTheSearchStopsAtOneHundred) {
    ReaderRecord r;
    r.dzzh = QStringLiteral("000001");
    r.pass = QStringLiteral("pw");
    r.dzxm = QStringLiteral("张三");
    r.qkje = *Money::parse(QStringLiteral("12.5"));
    r.dzyj = QStringLiteral("z@example.org");
    r.dh = QStringLiteral("123");
    r.dz = QStringLiteral("路");
    r.bz = QStringLiteral("备");
    r.zt = QStringLiteral("挂失");
    r.sex = QStringLiteral("女");
    r.dzdw = QStringLiteral("一系");
    r.szg = QStringLiteral("本馆");
    r.dzlx = QStringLiteral("学生");
    r.csrq = QDate(2000, 2, 29);
    r.bzrq = QDate(2026, 9, 1);
    r.yxq = QDate(2030, 8, 31);
    r.zp = PhotoBytes(QImage(4, 4, QImage::Format_RGB32));
    ASSERT_EQ(AddReader(db(), r), SaveOutcome::Saved);
    EXPECT_EQ(ReadReader(db(), r.dzzh), r);
    EXPECT_EQ(db().select("select qkje from reader where dzzh=?", {r.dzzh}).row(0).money("qkje"), Money::fromCents(1250));
    ReaderRecord cleared = r;
    cleared.dh.clear();
    cleared.zp.clear();
    // The cleared phone and photo are written as NULL. They read back as empty text and as no
    // picture.
    UpdateReader(db(), r, cleared);
    EXPECT_TRUE(ReadReader(db(), r.dzzh)->dh.isEmpty());
    EXPECT_TRUE(PhotoImage(ReadReader(db(), r.dzzh)->zp).isNull());

    db::Transaction tx(db());
    // 119 more readers are added on top of the first one. Both the unfiltered list and the name
    // search stop at kReaderLimit, 100.
    for (int i = 2; i <= 120; ++i) reader(QString::number(i).rightJustified(6, QLatin1Char('0')), QStringLiteral("某"));
    tx.commit();
    EXPECT_EQ(FirstReaders(db()).size(), 100);
    EXPECT_EQ(SearchReaders(db(), SearchField::Name, QStringLiteral("某")).size(), 100);
}

// Reader 000010 has one row each in lt, fk, tsxj and tsyj. Renaming the card to 000020 moves all
// four rows.
TEST_P(ReadersDb, RenamedCardCarriesItsLoansFinesRenewalsAndReservations) {
    reader("000010", "甲");
    reader("000011", "乙");
    db::testing::ensureCopy(db(), QStringLiteral("0000001"));
    db::testing::ensureCopy(db(), QStringLiteral("0000002"));
    for (const char* table : {"lt", "tsxj", "tsyj"})
        db().execute(QStringLiteral("insert into %1 (dzzh, tmh) values ('000010', '0000001')").arg(table));
    db().execute("insert into fk (dzzh, tmh, qkje) values ('000010', '0000001', 2)");
    db().execute("insert into lt (dzzh, tmh) values ('000011', '0000002')");

    const ReaderRecord read = *ReadReader(db(), QStringLiteral("000010"));
    ReaderRecord r = read;
    r.dzzh = QStringLiteral("000020");
    UpdateReader(db(), read, r);
    for (const char* table : {"lt", "fk", "tsxj", "tsyj"}) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where dzzh='000020'").arg(table)), 1) << table;
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where dzzh='000010'").arg(table)), 0) << table;
    }
    // Renaming onto another reader's card changes nothing at all.
    const ReaderRecord renamed = *ReadReader(db(), QStringLiteral("000020"));
    r = renamed;
    r.dzzh = QStringLiteral("000011");
    // 000011 belongs to another reader. The rename throws, the loan stays with 000020 and 乙 is
    // untouched.
    EXPECT_THROW(UpdateReader(db(), renamed, r), db::DbError);
    EXPECT_EQ(count("select count(*) from lt where dzzh='000020'"), 1);
    EXPECT_EQ(ReadReader(db(), QStringLiteral("000011"))->dzxm, QStringLiteral("乙"));
    // What he carries keeps him: his deletion is refused, naming it.
    EXPECT_EQ(DeleteReader(db(), *ReadReader(db(), QStringLiteral("000020"))),
              QStringLiteral("读者[000020]尚有借书1册（0000001）、欠款0.02元、预约1册（0000001），不能删除！"));
    EXPECT_TRUE(ReadReader(db(), QStringLiteral("000020")));
}

// A renewal counter with no loan left to go with (the start-up clean-up takes away a
// loan written twice, not its counter) keeps nothing: he is deleted with it.
TEST_P(ReadersDb, ARenewalCounterOfNoLoanGoesWithItsReader) {
    reader("000010", "甲");
    reader("000011", "乙");
    db::testing::ensureCopy(db(), QStringLiteral("0000001"));
    for (const char* card : {"000010", "000011"})
        db().execute("insert into tsxj (dzzh, tmh, cnt) values (?, '0000001', 1)", {QString::fromLatin1(card)});
    EXPECT_EQ(DeleteReader(db(), *ReadReader(db(), QStringLiteral("000010"))), std::nullopt);
    EXPECT_FALSE(ReadReader(db(), QStringLiteral("000010")));
    EXPECT_EQ(count("select count(*) from tsxj where dzzh='000010'"), 0);
    EXPECT_EQ(count("select count(*) from tsxj where dzzh='000011'"), 1);
}

// SEL_DZQD is found whatever the case of its name, and its parameters match with or without "@".
// Flag 0 selects by unit and flag 1 by type.
TEST_P(ReadersDb, ReaderListRoutineByUnitOrType) {
    db::ProcedureRegistry registry;
    registerReaderRoutines(registry);
    reader("000002", "乙", "一系", "学生");
    reader("000001", "甲", "一系", "教师");
    reader("000003", "丙", "二系", "学生");
    db::ResultTable byUnit = registry.call(db(), "SEL_DZQD", {{"@name", "一系"}, {"@flag", 0}});
    EXPECT_EQ(byUnit.rowCount(), 2);
    // Rows come ordered by card, so 000001 comes first even though it was added second.
    EXPECT_EQ(byUnit.value(0, "dzzh").toString(), QStringLiteral("000001"));
    EXPECT_EQ(byUnit.value(0, "dzlx").toString(), QStringLiteral("教师"));
    db::ResultTable byType = registry.call(db(), "sel_dzqd", {{"name", "学生"}, {"flag", 1}});
    EXPECT_EQ(byType.rowCount(), 2);
    EXPECT_EQ(byType.value(1, "dzdw").toString(), QStringLiteral("二系"));
    EXPECT_EQ(registry.call(db(), "sel_dzqd", {{"name", "无此单位"}, {"flag", 0}}).rowCount(), 0);
}

// All five readers share the fixture's start date, 2026-09-01. As text, 000100, 000150, 000199 and
// 0001000 fall in the range, but 000200 does not.
TEST_P(ReadersDb, ReissueSelections) {
    reader("000100", "甲", {}, {}, QStringLiteral("挂失"));
    reader("000150", "乙");
    reader("000199", "丙", {}, {}, QStringLiteral("停用"));
    reader("000200", "丁");
    reader("0001000", "戊");  // between 000100 and 000199 as text
    EXPECT_EQ(SelectByCardRange(db(), QStringLiteral("000100"), QStringLiteral("000199")).size(), 4);
    EXPECT_EQ(SelectByStatus(db(), QStringLiteral("挂失")).value(0).dzzh, QStringLiteral("000100"));
    EXPECT_EQ(SelectByStartDate(db(), QDate(2026, 9, 1)).size(), 5);
    EXPECT_TRUE(SelectByStartDate(db(), QDate(2026, 9, 2)).isEmpty());
}

// Runs every ReadersDb test once for each database backend.
FOLIUM_DB_TEST_BACKENDS(ReadersDb);
