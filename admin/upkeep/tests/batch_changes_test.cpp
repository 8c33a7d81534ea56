// Batch changes of copies and readers.

#include "admin/upkeep/batch_changes.h"

#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::upkeep {
namespace {

// The fixture builds the table schema. copy and reader insert minimal scxx and reader rows with
// defaults (location 一楼, status 有效, expiry 2008-06-30). cell and count read one scalar.
class BatchTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Tables; }
    void copy(const QString& tmh, const QString& zt, const QString& cz = QStringLiteral("一楼")) {
        db().execute("insert into scxx (tmh,zt,cz) values (?,?,?)", {tmh, zt, cz});
    }
    void reader(const QString& card, const QString& unit, const QString& zt = QStringLiteral("有效"),
                const QDate& yxq = QDate(2008, 6, 30)) {
        db().execute("insert into reader (dzzh,dzdw,zt,yxq) values (?,?,?,?)", {card, unit, zt, yxq});
    }
    QString cell(const QString& sql, const QVariantList& binds) { return db().scalar(sql, binds).toString(); }
    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }
};

// The old status must equal the whole stored status. 借 changes only copy 003 and leaves 借出 and 预借,
// so one copy is counted.
TEST_P(BatchTest, StatusChangeMatchesTheWholeStatus) {
    copy("001", "借出");
    copy("002", "预借");
    copy("003", "借");
    copy("004", "馆藏");
    EXPECT_EQ(changeCopyStatus(db(), "借", "馆藏"), 1);
    EXPECT_EQ(cell("select zt from scxx where tmh=?", {"001"}), "借出");
    EXPECT_EQ(cell("select zt from scxx where tmh=?", {"002"}), "预借");
    EXPECT_EQ(cell("select zt from scxx where tmh=?", {"003"}), "馆藏");
    EXPECT_EQ(changeCopyStatus(db(), "", "损坏"), 0);  // an empty old status changes nothing
    EXPECT_EQ(count("select count(*) from scxx where zt=?", {"损坏"}), 0);
    EXPECT_EQ(changeCopyStatus(db(), "它's", "x"), 0);  // a quote is only text
}

TEST_P(BatchTest, BarcodeRangesAreComparedAsTexts) {
    struct Case {
        const char *start, *end, *message;
    };
    // Ends are compared as texts. "100" sorts after "0000200" because '1' follows '0', so that
    // range is refused. Equal ends are accepted, and an empty end gets the general message.
    const Case cases[] = {
        {"100", "0000200", "图书条码号输入错误:结束号码大于起始号码!"},
        {"", "0000200", "图书条码号输入错误!"},
        {"0000100", "", "图书条码号输入错误!"},
        {"0000100", "0000200", nullptr},
        {"0000100", "0000100", nullptr},
    };
    for (const Case& c : cases) {
        const auto refusal = checkBarcodeRange(c.start, c.end);
        if (c.message) {
            ASSERT_TRUE(refusal) << c.start << " " << c.end;
            EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        } else {
            EXPECT_FALSE(refusal) << c.start << " " << c.end;
        }
    }
    // The refusal names the box to focus: Start when the start is empty, End when the end sorts
    // before the start.
    EXPECT_EQ(checkBarcodeRange("", "1")->focus, RangeField::Start);
    EXPECT_EQ(checkBarcodeRange("2", "1")->focus, RangeField::End);
}

TEST_P(BatchTest, LocationsChangeByRangeOrByTheWholeLocation) {
    copy("0000099", "馆藏", "一楼");
    copy("0000100", "馆藏", "一楼");
    copy("0000150", "馆藏", "三楼");
    copy("0000200", "馆藏", "一楼北");
    copy("0000201", "馆藏", "一楼");
    copy("0000300", "馆藏", "50%区");
    copy("0000400", "馆藏", "书库");
    copy("0000401", "馆藏", "书库二");
    // The range includes both ends and ignores the current location: 0000100, 0000150 and 0000200
    // change, while 0000099 and 0000201 do not.
    EXPECT_EQ(changeLocationByRange(db(), "二楼", "0000100", "0000200"), 3);  // whatever the location was
    EXPECT_EQ(cell("select cz from scxx where tmh=?", {"0000150"}), "二楼");
    EXPECT_EQ(cell("select cz from scxx where tmh=?", {"0000099"}), "一楼");
    EXPECT_EQ(changeLocationByRange(db(), "四楼", "0000201", "0000201"), 1);
    // Location changes match the whole location. After the range changes, only 0000099 still holds
    // 一楼, and 一楼北 does not match.
    EXPECT_EQ(changeLocation(db(), "一楼", "五楼"), 1);  // 0000099 only now
    EXPECT_EQ(changeLocation(db(), "书库", "书库三"), 1);
    EXPECT_EQ(cell("select cz from scxx where tmh=?", {"0000401"}), "书库二");  // not a match for 书库
    // '%' is taken literally, so it matches no location, while "50%区" matches its one row.
    EXPECT_EQ(changeLocation(db(), "%", "六楼"), 0);
    EXPECT_EQ(changeLocation(db(), "50%区", "六楼"), 1);
    EXPECT_EQ(changeLocation(db(), "七楼", "八楼"), 0);
}

// The message depends on the kind of change and on whether any copy changed, and it includes the
// count.
TEST_P(BatchTest, CopyChangesSayHowManyCopiesChanged) {
    struct Case {
        CopyChange change;
        int changed;
        const char* message;
    };
    for (const Case& c : {Case{CopyChange::Status, 3, "图书状态修改成功!共修改[3]册图书。"},
                          Case{CopyChange::Status, 0, "没有符合条件的图书，图书状态未修改!"},
                          Case{CopyChange::Location, 1, "馆藏地址修改成功!共修改[1]册图书。"},
                          Case{CopyChange::Location, 0, "没有符合条件的图书，馆藏地址未修改!"}})
        EXPECT_EQ(copiesChangedMessage(c.change, c.changed), QString::fromUtf8(c.message)) << c.changed;
}

TEST_P(BatchTest, UnitChangeReplacesTheFirstOccurrence) {
    reader("1", "一年级二班");
    reader("2", "一年级一班");
    reader("3", "三年级");
    reader("4", "O'Neil 一");
    // Only the first occurrence is replaced, so 一年级一班 keeps its second 一.
    EXPECT_EQ(replaceFirst("一年级二班", "一", "二"), "二年级二班");
    EXPECT_EQ(replaceFirst("一年级一班", "一", "二"), "二年级一班");
    // Units containing 一 change: readers 1, 2 and 4. 三年级 has no 一, and the apostrophe in O'Neil is
    // only text.
    EXPECT_EQ(changeReaderUnit(db(), "一", "二"), 3);
    EXPECT_EQ(cell("select dzdw from reader where dzzh=?", {"1"}), "二年级二班");
    EXPECT_EQ(cell("select dzdw from reader where dzzh=?", {"2"}), "二年级一班");
    EXPECT_EQ(cell("select dzdw from reader where dzzh=?", {"3"}), "三年级");
    EXPECT_EQ(cell("select dzdw from reader where dzzh=?", {"4"}), "O'Neil 二");
    EXPECT_EQ(changeReaderUnit(db(), "", "x"), 0);
}

TEST_P(BatchTest, ExpiryChangesOnlyTheExactDate) {
    reader("1", "a", "有效", QDate(2008, 6, 30));
    reader("2", "a", "有效", QDate(2008, 7, 1));
    // Only reader 1's expiry equals 2008-06-30 exactly. Reader 2's 2008-07-01 stays.
    EXPECT_EQ(changeExpiry(db(), QDate(2008, 6, 30), QDate(2010, 6, 30)), 1);
    EXPECT_EQ(db().select("select yxq from reader where dzzh=?", {"1"}).row(0).date(0), QDate(2010, 6, 30));
    EXPECT_EQ(db().select("select yxq from reader where dzzh=?", {"2"}).row(0).date(0), QDate(2008, 7, 1));
}

// Readers 1 to 5 share unit 一班, and 一班级 is not selected. Reader 2 holds a loan, 3 owes 30, and 4
// has a reservation, so those three are kept. Reader 5's fine is paid (qkje 0), and reader 1 has
// only a renewal counter, so both are deleted.
TEST_P(BatchTest, DeletionKeepsReadersWhoStillHoldSomething) {
    for (const char* card : {"1", "2", "3", "4", "5"}) reader(card, "一班");
    reader("6", "一班级");
    for (const char* tmh : {"b1", "b3", "b5"}) db::testing::ensureCopy(db(), tmh);
    db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)", {"b1", "2", QDate(2026, 3, 1), QDate(2026, 4, 1)});
    db().execute("insert into fk (tmh,dzzh,fkje,qkje) values (?,?,?,?)", {"b2", "3", 30, 30});
    db().execute("insert into tsyj (dzzh,tmh) values (?,?)", {"4", "b3"});
    db().execute("insert into fk (tmh,dzzh,fkje,qkje) values (?,?,?,?)", {"b4", "5", 30, 0});  // paid
    // A renewal counter its loan left behind holds nothing: it goes with its reader.
    db().execute("insert into tsxj (dzzh,tmh,cnt) values (?,?,?)", {"1", "b5", 1});
    const DeletionResult r = deleteReaders(db(), ReaderSelection::Unit, "一班");
    EXPECT_EQ(r.deleted, 2);
    EXPECT_EQ(r.kept, QStringList({"2", "3", "4"}));
    EXPECT_EQ(count("select count(*) from reader"), 4);  // 2, 3, 4 and 一班级
    EXPECT_EQ(count("select count(*) from tsxj"), 0);
    EXPECT_EQ(deletionMessage(r), "读者批删除成功!\n以下读者尚有借书、欠款或预约，未删除：2、3、4");
    EXPECT_EQ(deletionMessage({1, {}}), "读者批删除成功!");

    reader("7", "x", "注销");
    reader("8", "x", "注销 ");
    // The status is matched whole. "注销 " with a trailing space differs, so only reader 7 is
    // deleted.
    EXPECT_EQ(deleteReaders(db(), ReaderSelection::Status, "注销").deleted, 1);
    // The three kept 一班 readers (2, 3, 4) are cancelled. Their rows now give the three counted
    // with status 注销.
    EXPECT_EQ(cancelReaders(db(), "一班"), 3);
    EXPECT_EQ(count("select count(*) from reader where zt=?", {"注销"}), 3);
}

FOLIUM_DB_TEST_BACKENDS(BatchTest);

}  // namespace
}  // namespace folium::upkeep
