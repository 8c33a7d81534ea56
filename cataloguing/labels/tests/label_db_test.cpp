// The settings row, the label routines and the barcode lists, on both databases.
#include "cataloguing/labels/barcode_labels.h"
#include "cataloguing/labels/label_routines.h"
#include "cataloguing/labels/label_settings.h"
#include "cataloguing/labels/reprint_list.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::labels;
using folium::cat::LabelParams;
using folium::db::ResultTable;
using folium::db::testing::DbTest;

namespace {

// Fixture with helpers that insert title rows and copies, and that read one column of a result as
// text.
class LabelDbTest : public DbTest {
protected:
    void title(const char* kzh, const QString& sm, const char* flh, const char* zch) {
        db().execute("insert into sm (kzh, sm, zzmc, flh, zch) values (?, ?, ?, ?, ?)",
                     {kzh, sm, QStringLiteral("著者%1").arg(kzh), flh, zch});
    }
    // An invalid rkrq is replaced by one fixed midnight accession time, and every copy is priced
    // at 2450 cents.
    void copy(const char* kzh, const char* tmh, const QVariant& jc, const QDateTime& rkrq = {},
              const char* czy = "王编目", const char* zt = "馆藏") {
        db().execute("insert into scxx (kzh, tmh, jc, czy, rkrq, zt, jg) values (?, ?, ?, ?, ?, ?, ?)",
                     {kzh, tmh, jc, czy, rkrq.isValid() ? QVariant(rkrq) : QVariant(QDateTime(QDate(2024, 3, 1), QTime())),
                      zt, QVariant::fromValue(folium::Money::fromCents(2450))});
    }
    // Null values come out as empty text, which is how a copy without a volume shows.
    QStringList column(const ResultTable& t, int c) {
        QStringList out;
        for (const QVariantList& r : t.rows) out << r.value(c).toString();
        return out;
    }
};

TEST_P(LabelDbTest, SettingsRowIsInsertedOnceThenRewritten) {
    EXPECT_EQ(loadLabelSettings(db()), std::nullopt);
    LabelParams p = LabelParams::defaults();
    p.fa = 2;
    p.frnt = QStringLiteral("黑体");
    SettingsBoxes typed = {"210", "297", "8", "3", "0", "0", "30.5", "5", "0", "0", "0", "0"};
    // nullopt as the row read means the table is empty, so this save inserts.
    saveLabelSettings(db(), std::nullopt, typed, false, p);
    // "30.5" in box 6 rounds to the even neighbour 30 for params, while the row keeps 30.5.
    EXPECT_EQ(p.dycd, 30);
    EXPECT_EQ(p.hj, 0);
    EXPECT_FALSE(p.dyfx);
    typed[size_t(SettingsBox::Ls)] = "11.5";
    // The second save passes the row as just loaded, so it rewrites rather than inserts; "11.5"
    // rounds to 12.
    saveLabelSettings(db(), loadLabelSettings(db()), typed, false, p);
    EXPECT_EQ(p.ls, 12);
    EXPECT_EQ(db().scalar("select count(*) from bqcs").toInt(), 1);

    const auto stored = loadLabelSettings(db());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->portrait);
    EXPECT_EQ(stored->numbers[size_t(SettingsBox::Plg)], QStringLiteral("30.5"));  // as typed
    EXPECT_EQ(stored->numbers[size_t(SettingsBox::Ls)], QStringLiteral("11.5"));
    EXPECT_EQ(stored->fa, 2);

    LabelParams read = LabelParams::defaults();
    // The settings read back through cat::GetBqcs agree with the params the save filled in.
    ASSERT_EQ(folium::cat::GetBqcs(db(), read), std::nullopt);
    EXPECT_EQ(read, p);

    // 7 is outside the alignment codes 0 to 2, so loading refuses the row.
    db().execute("update bqcs set za=7");
    EXPECT_THROW(loadLabelSettings(db()), folium::db::DbError);
}

// Five copies of three titles; 0000004 has no title row, 0000006 is outside most ranges.
class LabelRoutineTest : public LabelDbTest {
protected:
    // The routines are registered before use; copy 0000004 names kzh 9, which has no title row.
    void SetUp() override {
        LabelDbTest::SetUp();
        registerLabelRoutines(registry);
        title("1", QStringLiteral("红楼梦"), "I242.4", "1");
        title("2", QStringLiteral("中国图书馆分类法使用手册"), "G254.1", "12");
        copy("1", "0000001", "1", QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
        copy("1", "0000002", "2", QDateTime(QDate(2024, 3, 2), QTime(23, 59, 59)));
        // 0000003 has a Null volume and a different operator, for the operator-pattern test.
        copy("2", "0000003", QVariant(), QDateTime(QDate(2024, 3, 3), QTime()), "李四");
        // A copy of a title gone, as an older version could leave one.
        folium::db::testing::writeNamingNothing(
            db(), "insert into scxx (kzh, tmh, jc, czy, rkrq, zt, jg) values (?, ?, ?, ?, ?, ?, ?)",
            {"9", "0000004", "1", "王编目", QDateTime(QDate(2024, 3, 1), QTime()), "馆藏",
             QVariant::fromValue(folium::Money::fromCents(2450))});
        copy("2", "0000005", "3", QDateTime(QDate(2024, 3, 4), QTime(8, 0)));
    }
    ResultTable byBarcode(const char* first, const char* last, int flag) {
        // Calls go through the registry with named @ parameters rather than through the C++
        // functions.
        return registry.call(db(), "PRINTBYTMH", {{"@tmh1", first}, {"@tmh2", last}, {"@flag", flag}});
    }
    ResultTable byDate(const QDate& first, const QDate& last, const QString& name, int flag) {
        return registry.call(db(), "printbydate", {{"@rq1", first}, {"@rq2", last}, {"@name", name}, {"@flag", flag}});
    }
    int marked() { return db().scalar("select count(*) from scxx where dybj=1").toInt(); }
    folium::db::ProcedureRegistry registry;
};

TEST_P(LabelRoutineTest, NormalPrintingTakesEachCopyOnceForcedTakesThemAgain) {
    // Flag 0 over the whole range finds four copies; 0000004 is dropped because it has no title.
    const ResultTable first = byBarcode("0000001", "0000005", 0);
    EXPECT_EQ(first.columns, (QStringList{"flh", "zch", "jc"}));
    EXPECT_EQ(column(first, 0), (QStringList{"I242.4", "I242.4", "G254.1", "G254.1"}));
    EXPECT_EQ(column(first, 2), (QStringList{"1", "2", "", "3"}));
    EXPECT_EQ(marked(), 4);  // not the copy without a title
    // All four are now marked, so a second normal print finds none.
    EXPECT_EQ(byBarcode("0000001", "0000005", 0).rowCount(), 0);

    // Forced printing returns marked copies again, so a normal print over the same range is still
    // empty.
    EXPECT_EQ(byBarcode("0000002", "0000003", 1).rowCount(), 2);
    EXPECT_EQ(byBarcode("0000002", "0000003", 0).rowCount(), 0);

    // A Null flag, as an old row could hold, counts as not printed.
    db().execute("update scxx set dybj=null where tmh='0000005'");
    // Only 0000005, whose mark is now Null, counts as unprinted; its sequence number is 12.
    EXPECT_EQ(column(byBarcode("0000001", "0000009", 0), 1), QStringList{"12"});
    // Flag 2 is not one of 0, 1, 3 or 4.
    EXPECT_THROW(byBarcode("0000001", "0000009", 2), folium::db::DbError);
}

TEST_P(LabelRoutineTest, TheListMarksNothingAndGivesTitleBarcodeAndCallNumber) {
    const ResultTable list = byBarcode("0000002", "0000003", 3);
    EXPECT_EQ(list.columns, (QStringList{"sm", "tmh", "flh"}));
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.rows[0], (QVariantList{QStringLiteral("红楼梦"), "0000002", "I242.4/1/2"}));
    // The twelve-character title keeps its last nine characters; with no volume the call number
    // ends at the sequence number.
    EXPECT_EQ(list.rows[1], (QVariantList{QStringLiteral("书馆分类法使用手册"), "0000003", "G254.1/12"}));
    // Flag 4 lists every copy, marked or not, and neither list flag marks anything.
    EXPECT_EQ(byBarcode("0000001", "0000005", 4).rowCount(), 4);
    EXPECT_EQ(marked(), 0);
}

TEST_P(LabelRoutineTest, DatesIncludeTheWholeLastDayAndTheOperatorPattern) {
    const QDate d1(2024, 3, 1), d2(2024, 3, 2), d3(2024, 3, 3);
    // A copy accessioned at 23:59:59 on the last day still counts.
    EXPECT_EQ(column(byDate(d2, d2, "%", 3), 1), QStringList{"0000002"});  // 23:59:59 of the last day
    EXPECT_EQ(column(byDate(d1, d3, QStringLiteral("%李四%"), 3), 1), QStringList{"0000003"});
    // A reversed date range finds nothing.
    EXPECT_EQ(byDate(d3, d1, "%", 3).rowCount(), 0);
    // Flag 0 over three days takes 0000001, 0000002 and 0000003; 0000004 has no title and 0000005
    // falls on the fourth day.
    EXPECT_EQ(column(byDate(d1, d3, "%", 0), 1), (QStringList{"1", "1", "12"}));
    EXPECT_EQ(byDate(d1, d3, "%", 0).rowCount(), 0);
    EXPECT_EQ(byDate(d1, d3, "%", 1).rowCount(), 3);
    EXPECT_EQ(marked(), 3);
}

TEST_P(LabelRoutineTest, TwoWorkstationsNeverBothGetACopy) {
    auto other = testDatabase().openAnother();
    // The first connection marks 0000001 and 0000002, so the second, over the wider range, gets
    // only 0000003 and 0000005.
    EXPECT_EQ(printbytmh(db(), "0000001", "0000002", 0).rowCount(), 2);
    EXPECT_EQ(printbytmh(*other, "0000001", "0000005", 0).rowCount(), 2);
}

TEST_P(LabelRoutineTest, ReprintListsBothLinesOfEveryCopyInTheRange) {
    const ResultTable copies = reprintCopies(db(), "0000001", "0000005");
    EXPECT_EQ(column(copies, 4), (QStringList{"0000001", "0000002", "0000003", "0000005"}));
    // The third copy, 0000003, has no volume, so its call number stops at 12.
    EXPECT_EQ(column(listLines(copies), 2).value(2), "G254.1/12");
    EXPECT_EQ(labelLines(copies).rows[3], (QVariantList{"G254.1", "12", "3"}));
    EXPECT_EQ(reprintCopies(db(), "0000005", "0000001").rowCount(), 0);
    EXPECT_EQ(marked(), 0);
}

TEST_P(LabelRoutineTest, BarcodeListsFindCopiesBySelection) {
    EXPECT_EQ(column(copiesInRange(db(), "0000002", "0000005"), 2), (QStringList{"0000002", "0000003", "0000005"}));
    const ResultTable byClass = copiesOfClass(db(), "254");
    // The class text 254 matches the two copies of class G254.1.
    EXPECT_EQ(column(byClass, 2), (QStringList{"0000003", "0000005"}));
    EXPECT_EQ(byClass.columns, (QStringList{"sm", "zzmc", "tmh", "jg", "rkrq"}));
    // The price of 2450 cents reads back as 24.50.
    EXPECT_EQ(folium::db::moneyValue(byClass.rows[0][3]).toString(), "24.50");
    EXPECT_EQ(copiesOfClass(db(), "%").rowCount(), 0);  // typed text, not a pattern
    // 0000001 is left out because it was accessioned a day earlier.
    EXPECT_EQ(column(copiesAccessionedSince(db(), QDate(2024, 3, 2)), 2),
              (QStringList{"0000002", "0000003", "0000005"}));
    db().execute("update scxx set zt='损坏' where tmh='0000002'");
    EXPECT_EQ(column(copiesInStatus(db(), QStringLiteral("损坏")), 2), QStringList{"0000002"});
}

TEST_P(LabelRoutineTest, MissingNumbersAreTheGapsBetweenExistingCopies) {
    db().execute("delete from scxx");
    for (const char* tmh : {"0000010", "0000013", "0000014"}) copy("1", tmh, "1");
    // With copies 10, 13 and 14, only 11 and 12 lie between existing copies; numbers below 10 or
    // above 14 are not reported.
    EXPECT_EQ(column(missingNumbers(db(), "0000001", "0000020", 7), 2), (QStringList{"0000011", "0000012"}));
    EXPECT_EQ(missingNumbers(db(), "0000013", "0000014", 7).rowCount(), 0);
    // A range with no copies in it has no gaps.
    EXPECT_EQ(missingNumbers(db(), "0000100", "0000200", 7).rowCount(), 0);
    copy("1", "00000x5", "1");
    // A copy barcode that is not all digits, together with a bound that is not all digits, ends in
    // DbError.
    EXPECT_THROW(missingNumbers(db(), "0000001", "00000z9", 7), folium::db::DbError);
}

FOLIUM_DB_TEST_BACKENDS(LabelDbTest);
FOLIUM_DB_TEST_BACKENDS(LabelRoutineTest);

}  // namespace
