// ISBN conversion with the publisher prefixes, and the publisher table's
// operations, on both databases.
#include "common/isbn/isbn.h"
#include "common/isbn/publishers.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::isbn;
using folium::Outcome;
using folium::db::DbError;
using folium::db::ProcedureRegistry;
using folium::db::testing::DbTest;

namespace {

class PublisherTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Registered for every test so that CVT_ISBN finds sel_isbn; CvtIsbnReportsAMissingRoutine
        // swaps the registry out for a single call.
        registerIsbnRoutines(ProcedureRegistry::instance());
    }
    // Writes straight through AddPublisher, without CheckPublisher, so tests can store malformed
    // prefixes such as "7-04" or "A-04-". Only prefix, name and place are set.
    void add(const QString& prefix, const QString& name = "出版社", const QString& place = "北京") {
        AddPublisher(db(), Publisher{prefix, name, place, "", "", "", ""});
    }
    // Prefixes come back in cb_sbookno order, as AllPublishers returns them.
    QStringList keys() {
        QStringList k;
        for (const Publisher& p : AllPublishers(db())) k << p.sbookno;
        return k;
    }
    QString selIsbn(const QString& ean) {
        // The upper-case name is expected to reach the routine registered as sel_isbn; value(0, 0)
        // is its one cell.
        return ProcedureRegistry::instance().call(db(), "SEL_ISBN", {{"@isbn", ean}}).value(0, 0).toString();
    }
};

// ---- sel_isbn and CVT_ISBN -------------------------------------------------

TEST_P(PublisherTest, SelIsbnAnswersTheLongestMatchingPrefixAndItsDigitCount) {
    add("7-04-");
    add("7-040-");   // longer, and matching 9787040123457
    add("7-5006-");
    add("7-0401");   // malformed (no final hyphen): never answered
    add("7-");       // one hyphen: never answered
    // "7-040-" has four digits against three for "7-04-", and "7040" begins the nine digits
    // "704012345", so it wins and the answer is "7-040-4".
    EXPECT_EQ(selIsbn("9787040123457"), "7-040-4");
    // These nine digits begin "7041", which only "7-04-" of the well-formed rows fits.
    EXPECT_EQ(selIsbn("9787041123457"), "7-04-3");
    EXPECT_EQ(selIsbn("9787500612345"), "7-5006-5");
    EXPECT_EQ(selIsbn("9789999999999").size(), 1);
    // Eight characters, not 13: the routine answers "0" without reading the table.
    EXPECT_EQ(selIsbn("97870401").size(), 1);
}

TEST_P(PublisherTest, CvtIsbnHyphenatesAnEan) {
    add("7-04-");
    QString text = "  9787040123457 ";
    Outcome<QString> r = CVT_ISBN(db(), text);
    // Trace: sel_isbn answers "7-04-3", the six title digits are "012345", and the check of
    // "704012345" is 134 mod 11 = 2.
    EXPECT_EQ(r.value, "7-04-012345-2");
    EXPECT_FALSE(r.hasNotice());
    // The caller's text is trimmed in place, even on success.
    EXPECT_EQ(text, "9787040123457");

    struct Case {
        const char* in;
        const char* out;
    };
    // Not 13 characters, or holding "-": back trimmed, unchanged.
    for (const Case& c : {Case{"978704012345", "978704012345"}, Case{"97870401234571", "97870401234571"},
                          Case{" 978-7-04-01234 ", "978-7-04-01234"}, Case{"7-04-012345-2", "7-04-012345-2"}}) {
        QString t = c.in;
        const auto out = CVT_ISBN(db(), t);
        EXPECT_EQ(out.value, c.out);
        EXPECT_FALSE(out.hasNotice());
    }
}

TEST_P(PublisherTest, CvtIsbnWithAnUnknownPrefixAsksForManualEntry) {
    add("7-04-");
    QString text = "9787500612345";
    const auto r = CVT_ISBN(db(), text);
    EXPECT_EQ(r.value, "");
    EXPECT_EQ(r.message(), "ISBN无法转换，请用手工输入！");
}

TEST_P(PublisherTest, CvtIsbnReportsAMissingRoutine) {
    // The registry is saved and an empty one put in its place, so sel_isbn is not found; it is
    // restored right after the call so that later tests still have it.
    ProcedureRegistry saved = ProcedureRegistry::instance();
    ProcedureRegistry::instance() = ProcedureRegistry();
    QString text = "9787040123457";
    const auto r = CVT_ISBN(db(), text);
    ProcedureRegistry::instance() = saved;
    EXPECT_EQ(r.value, "");
    EXPECT_TRUE(r.message().startsWith("CVT_ISBN错误："));
}

// ---- CVTISBN -----------------------------------------------------------------

TEST_P(PublisherTest, CvtisbnHyphenatesWithTheTablePrefixes) {
    add("7-04-");
    add("7-5006-");
    struct Case {
        const char* in;
        const char* out;
        const char* left;  // the caller's text afterwards
    };
    const Case cases[] = {
        {"7040123452", "7-04-012345-2", "7040123452"},       // tenth character kept
        {"704012345X", "7-04-012345-X", "704012345X"},
        {"704012345", "7-04-012345-2", "704012345"},         // check character computed
        {"9787040123457", "7-04-012345-2", "704012345"},     // EAN: its nine ISBN digits
        {"7500612345", "7-5006-1234-5", "7500612345"},
        {" 1234567890 ", "1234567890", "1234567890"},        // no prefix matches
        {"12345678", "12345678", "12345678"},                // neither 9 nor 10
        {"7-04-012345-2", "7-04-012345-2", "7-04-012345-2"}, // already hyphenated
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QString t = c.in;
        const auto r = CVTISBN(db(), t);
        EXPECT_EQ(r.value, c.out) << c.in;
        EXPECT_EQ(t, c.left) << c.in;
        EXPECT_FALSE(r.hasNotice()) << c.in;
    }
}

TEST_P(PublisherTest, CvtisbnFailsOnAMatchingOneHyphenPrefixAndAnEmptyTable) {
    QString t = "7040123452";
    // An empty table is itself an error, reported as an info notice while the text is kept.
    auto r = CVTISBN(db(), t);
    EXPECT_TRUE(r.message().startsWith("CVTISBN:"));
    EXPECT_EQ(r.value, "7040123452");

    add("7-04");  // matches, but has one hyphen
    r = CVTISBN(db(), t);
    EXPECT_TRUE(r.message().startsWith("CVTISBN:"));
    EXPECT_EQ(r.value, "7040123452");

    add("7-0-");  // shorter: the longer one-hyphen row is still tried first
    r = CVTISBN(db(), t);
    EXPECT_TRUE(r.message().startsWith("CVTISBN:"));

    add("7-040-");  // longer still, two hyphens: it wins
    r = CVTISBN(db(), t);
    EXPECT_FALSE(r.hasNotice());
    // Four digits outrank the three of "7-04". Hyphens at positions 2 and 6 give group "7",
    // publisher "040", title "12345" and check "2".
    EXPECT_EQ(r.value, "7-040-12345-2");
}

TEST_P(PublisherTest, CvtisbnTriesTheLongestPrefixFirst) {
    add("7-");  // the group alone: one hyphen, fails wherever it is tried
    add("7-04-");
    add("7-5-");
    struct Case {
        const char* in;
        const char* out;
    };
    // The EAN's own last digit "8" is not used: the check "2" is computed from "704012345".
    for (const Case& c : {Case{"9787040123458", "7-04-012345-2"}, Case{"7040123452", "7-04-012345-2"},
                          Case{"750061234X", "7-5-0061234-X"}}) {
        QString t = c.in;
        const auto r = CVTISBN(db(), t);
        EXPECT_EQ(r.value, c.out) << c.in;
        EXPECT_FALSE(r.hasNotice()) << c.in;
    }
    QString other = "7300123452";  // only the group matches
    const auto r = CVTISBN(db(), other);
    EXPECT_TRUE(r.message().startsWith("CVTISBN:"));
    EXPECT_EQ(r.value, "7300123452");
}

// ---- publishers ----------------------------------------------------------------

TEST_P(PublisherTest, SearchWithEachComparison) {
    add("7-04-", "高等教育出版社");
    add("7-03-", "科学出版社");
    add("7-5006-", "高等学校出版社");
    add("7-111-", "机械工业出版社");
    auto keysOf = [](const QList<Publisher>& list) {
        QStringList k;
        for (const Publisher& p : list) k << p.sbookno;
        return k;
    };
    EXPECT_EQ(keysOf(SearchPublishers(db(), "ISBN", " = ", " 7-04- ")), QStringList({"7-04-"}));
    // Comparison is on the text: "7-03-" sorts before "7-04-", and "7-5006-" after "7-111-"
    // because '5' follows '1'.
    EXPECT_EQ(keysOf(SearchPublishers(db(), "ISBN", " <", "7-04-")), QStringList({"7-03-"}));
    EXPECT_EQ(keysOf(SearchPublishers(db(), "ISBN", " >", "7-111-")), QStringList({"7-5006-"}));
    EXPECT_EQ(keysOf(SearchPublishers(db(), "名称", " Like", "高等%")), QStringList({"7-04-", "7-5006-"}));
    EXPECT_TRUE(SearchPublishers(db(), "名称", " Like", "高等").isEmpty());  // no wildcard added
    EXPECT_TRUE(SearchPublishers(db(), "名称", " = ", "x' or '1'='1").isEmpty());  // a quote is harmless
    // All four rows are still there after the searches.
    EXPECT_EQ(AllPublishers(db()).size(), 4);
    // cb_detail is a column name, not one of the search fields, and "<>" is not in the operator
    // list.
    EXPECT_THROW(SearchPublishers(db(), "cb_detail", " = ", "x"), DbError);
    EXPECT_THROW(SearchPublishers(db(), "ISBN", " <> ", "x"), DbError);
}

TEST_P(PublisherTest, EntryChecks) {
    struct Case {
        Publisher p;
        const char* message;
        int focus;
        const char* key;  // the prefix afterwards
    };
    // Focus goes to the first empty box in the order prefix, name, place; a failing prefix focuses
    // box 0.
    const Case cases[] = {
        {{"7-04-", "高教", "北京"}, nullptr, -1, "7-04-"},
        {{"", "高教", "北京"}, "输入内容不能为空，请重新输入!", 0, ""},
        {{"7-04-", "", "北京"}, "输入内容不能为空，请重新输入!", 1, "7-04-"},
        {{"7-04-", "高教", ""}, "输入内容不能为空，请重新输入!", 2, "7-04-"},
        {{"704", "高教", "北京"}, "ISBN输入错误，请重新输入!", 0, "704"},
        // Cut to nine characters; a prefix that does not end with "-" (which the
        // program's start would remove again) is refused.
        {{"7-5006-123", "高教", "北京"}, "ISBN输入错误，请重新输入!", 0, "7-5006-12"},
        {{"7-02", "人民文学", "北京"}, "ISBN输入错误，请重新输入!", 0, "7-02"},
        {{"x7-02-", "人民文学", "北京"}, "ISBN输入错误，请重新输入!", 0, "x7-02-"},
    };
    // Taken by value because CheckPublisher may cut the prefix, and the last column checks what it
    // left.
    for (Case c : cases) {
        const PublisherCheck check = CheckPublisher(c.p);
        EXPECT_EQ(check.ok(), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(check.notice->text, QString::fromUtf8(c.message));
            EXPECT_EQ(check.notice->title, "输入提示");
        }
        EXPECT_EQ(check.focusBox, c.focus);
        EXPECT_EQ(c.p.sbookno, QString::fromUtf8(c.key));
    }
    Publisher same{"7-04-", "高教", "北京"};
    // The empty-box checks pass and the key equals the old one, so the duplicate notice comes
    // under the title 警告 instead of 输入提示.
    const PublisherCheck dup = CheckSaveAsNew(same, "7-04-");
    EXPECT_EQ(dup.notice->text, "ISBN代码不能重复，请重新输入！");
    EXPECT_EQ(dup.notice->title, "警告");
}

TEST_P(PublisherTest, AddModifyAndDelete) {
    add("7-04-", "高教");
    try {
        add("7-04-", "又一个");  // the key refuses a second row, in the form's words on both databases
        ADD_FAILURE() << "a second row with the prefix";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(kDuplicatePrefix));
    }

    // The apostrophe in the last field is bound, so it reaches the row unchanged.
    Publisher changed{"7-040-", "高等教育出版社", "北京", "德外大街4号", "010-1", "100011", "O'Reilly 合作"};
    // The row read is the only one, "7-04-"; its key changes with the rest of the fields, so only
    // "7-040-" remains.
    ReplacePublisher(db(), AllPublishers(db()).first(), changed);           // key changed, 存盘: replaced
    EXPECT_EQ(keys(), QStringList({"7-040-"}));
    EXPECT_EQ(AllPublishers(db()).first(), changed);

    Publisher copy = changed;
    copy.sbookno = "7-041-";
    // A changed key passes the save-as-new check, and AddPublisher then inserts a second row.
    ASSERT_TRUE(CheckSaveAsNew(copy, "7-040-").ok());
    AddPublisher(db(), copy);                          // 存为新记录: the old row stays
    EXPECT_EQ(keys(), QStringList({"7-040-", "7-041-"}));

    // changed is exactly what the "7-040-" row holds, so the as-read check lets the delete
    // through.
    DeletePublisher(db(), changed);
    EXPECT_EQ(keys(), QStringList({"7-041-"}));
}

TEST_P(PublisherTest, AFailingReplaceKeepsTheOldRow) {
    add("7-04-", "高教");
    add("7-05-", "另一家");
    // The new key already exists: the insert fails and the delete is undone.
    try {
        // first() is "7-04-" in prefix order, and its new key collides with "7-05-".
        ReplacePublisher(db(), AllPublishers(db()).first(), Publisher{"7-05-", "高教", "北京"});
        ADD_FAILURE() << "the new key already exists";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(kDuplicatePrefix));
    }
    EXPECT_EQ(keys(), QStringList({"7-04-", "7-05-"}));
    // The old row keeps its name too, not only its key.
    EXPECT_EQ(AllPublishers(db()).first().publish, "高教");
}

TEST_P(PublisherTest, StartUpCleanUpRemovesMalformedPrefixes) {
    add("7-04-");
    add("7-04");
    add("A-04-");
    add("-7-");
    // Three of the four rows fail keptPrefix: "7-04" lacks the final hyphen, and "A-04-" and "-7-"
    // do not begin with a digit.
    EXPECT_EQ(CleanPublisherPrefixes(db()), 3);
    EXPECT_EQ(keys(), QStringList({"7-04-"}));
}

// TEST_P tests run only once they are instantiated; this macro does that for PublisherTest.
FOLIUM_DB_TEST_BACKENDS(PublisherTest);

}  // namespace
