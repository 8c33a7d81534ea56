// The reader box's checks, in their order, on both databases.
#include "lending_fixture.h"
#include "circulation/lending/reader_check.h"

#include "common/db/guard/procedures.h"

#include <gtest/gtest.h>

namespace folium::lending::testing {
namespace {

// Adds no members; FOLIUM_DB_TEST_BACKENDS runs every test below once per database backend.
class ReaderCheckTest : public LendingTest {};

// Each card is set up to trip exactly one check. A case checks the verdict, every notice text in
// order, and the title of the last notice.
TEST_P(ReaderCheckTest, EachRefusalWithItsMessageInOrder) {
    // addType's numbers are max loans, loan days and max renewals, as the next test reads back 4
    // for the type added with 4. A zero day count or a null loan limit is bad, but zero renewals
    // (type 不续借) still lets reader 0000011 through.
    addType(QStringLiteral("无天数"), 3, 0, 2);
    addType(QStringLiteral("无上限"), QVariant(), 30, 2);
    addType(QStringLiteral("不续借"), 3, 30, 0);
    addReader("0000001");
    // Arrears are held in cents: 2000 is shown as "20" and 1 (reader 0000009) as "0.01".
    addReader("0000002", QStringLiteral("学生"), QStringLiteral("有效"), 2000);
    // A card whose expiry is today already counts as expired; one expiring tomorrow (0000004) is
    // accepted.
    addReader("0000003", QStringLiteral("学生"), QStringLiteral("有效"), 0, kToday);
    addReader("0000004", QStringLiteral("学生"), QStringLiteral("有效"), 0, kToday.addDays(1));
    // No rules row exists for 教师, so this refusal gives two notices: the type's own and a general
    // one.
    addReader("0000005", QStringLiteral("教师"));
    addReader("0000006", QStringLiteral("无天数"));
    addReader("0000007", QStringLiteral("无上限"));
    addReader("0000008", QStringLiteral("学生"), QStringLiteral("注销"));
    // This card is both lost and owing 0.01. It yields Arrears, so the arrears check runs before
    // the lost-card status check.
    addReader("0000009", QStringLiteral("学生"), QStringLiteral("挂失"), 1);
    addReader("0000010", QStringLiteral("学生"), QStringLiteral("停用"));
    addReader("0000011", QStringLiteral("不续借"), QStringLiteral("有效  "), std::nullopt, QVariant());

    struct Case { const char* typed; ReaderVerdict verdict; QStringList texts; QString lastTitle; };
    const Case cases[] = {
        {"", ReaderVerdict::NotRegistered, {"您输入的号码在系统中未登记，读者不存在！"}, ""},
        {"1", ReaderVerdict::NotRegistered, {"您输入的号码在系统中未登记，读者不存在！"}, ""},  // never padded
        {" 0000001 ", ReaderVerdict::Accepted, {}, ""},
        {"0000002", ReaderVerdict::Arrears, {"读者[0000002]有[20］元欠款，缴清之前不能借书！"}, "欠款提示"},
        {"0000003", ReaderVerdict::Expired, {"读者证[0000003]已经[过期]，请与管理员联系！"}, "读者证过期"},
        {"0000004", ReaderVerdict::Accepted, {}, ""},
        {"0000005", ReaderVerdict::NoRules,
         {"读者类型[教师]参数设置错误，请重新设置!", "当前流通参数设置错误，请先设置流通参数!"}, "流通参数错误"},
        {"0000006", ReaderVerdict::BadRules, {"读者类型[无天数]流通参数设置错误；请进入[系统管理]重新设置!"}, ""},
        {"0000007", ReaderVerdict::BadRules, {"读者类型[无上限]流通参数设置错误；请进入[系统管理]重新设置!"}, ""},
        {"0000008", ReaderVerdict::BadStatus,
         {"借书证[0000008]状态错误!该证当前状态为[注销]，如果需要流通请先将状态调整为[有效]！"}, ""},
        {"0000009", ReaderVerdict::Arrears, {"读者[0000009]有[0.01］元欠款，缴清之前不能借书！"}, "欠款提示"},
        {"0000010", ReaderVerdict::Suspended, {"您输入的读者证已登记为[停用]，暂时不能借书，请与管理员联系！"}, "输入提示"},
        {"0000011", ReaderVerdict::Accepted, {}, ""},  // Null arrears and expiry pass; the status is trimmed
    };
    // " 0000001 " is accepted, so the typed text is trimmed. "1" is refused, so short numbers are
    // not padded to seven digits.
    for (const Case& c : cases) {
        const ReaderCheck check = identifyReader(db(), QString::fromUtf8(c.typed), kToday);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(check.verdict, c.verdict);
        QStringList texts;
        for (const Notice& n : check.notices) texts << n.text;
        EXPECT_EQ(texts, c.texts);
        // The last title is compared only when there are notices; Accepted cases carry none, so
        // their empty lastTitle goes unchecked.
        if (!check.notices.isEmpty()) {
            EXPECT_EQ(check.notices.last().title, c.lastTitle);
        }
    }
}

TEST_P(ReaderCheckTest, AcceptedReaderBringsPanelRulesAndRates) {
    addReader("0000001", QStringLiteral("学生"), QStringLiteral("有效"), 0, QDate(2027, 1, 1), QStringLiteral("张三"));
    const ReaderCheck c = identifyReader(db(), "0000001", kToday);
    ASSERT_TRUE(c.accepted());
    // The panel holds card, status, name, sex, unit, type, arrears and expiry in that order; zero
    // arrears is shown as "0".
    EXPECT_EQ(c.panel.values, (QStringList{"0000001", "有效", "张三", "男", "一系", "学生", "0", "2027-01-01"}));
    EXPECT_FALSE(c.panel.hasPhoto);
    ASSERT_TRUE(c.rules && c.rates);
    EXPECT_EQ(c.rules->maxLoans, 3);
    EXPECT_EQ(c.rules->loanDays, 30);
    EXPECT_EQ(c.rules->maxRenewals, 2);
    // The overdue rate is compared in cents, while damage and loss are compared as plain numbers.
    EXPECT_EQ(c.rates->overdue.cents(), 50);
    EXPECT_EQ(c.rates->damage, 150);
    EXPECT_EQ(c.rates->loss, 300);
}

// A lost card is refused only after the panel is shown and the rules are loaded, unlike the
// arrears and expiry refusals.
TEST_P(ReaderCheckTest, LostCardKeepsPanelAndRulesButIsRefused) {
    addReader("0000009", QStringLiteral("学生"), QStringLiteral("挂失"));
    const ReaderCheck c = identifyReader(db(), "0000009", kToday);
    EXPECT_EQ(c.verdict, ReaderVerdict::Lost);
    ASSERT_EQ(c.notices.size(), 1);
    EXPECT_EQ(c.notices[0].text, QStringLiteral("您输入的读者证已登记为[挂失]，暂时不能借书，请与管理员联系！"));
    EXPECT_TRUE(c.shown);
    EXPECT_TRUE(c.rules.has_value());
}

// Each type gets two rule rows, and only the first is used. 先错's first row has zero days, so the
// type is BadRules despite a valid second row. 先对's first row allows 4 loans, and its broken
// second row is ignored.
TEST_P(ReaderCheckTest, TheTypesFirstRuleRowCountsAndSelReaderKeepsItsRow) {
    addType(QStringLiteral("先错"), 3, 0, 2);
    addType(QStringLiteral("先错"), 3, 30, 2);
    addType(QStringLiteral("先对"), 4, 20, 1);
    addType(QStringLiteral("先对"), 3, 0, 2);
    addType(QStringLiteral(""), 5, 10, 0);
    addReader("0000001", QStringLiteral("先错"));
    addReader("0000002", QStringLiteral("先对"));
    addReader("0000003", QStringLiteral(""));
    addReader("0000004");
    db().execute("update reader set dzlx=null where dzzh='0000004'");  // looks for the type ""
    EXPECT_EQ(identifyReader(db(), "0000001", kToday).verdict, ReaderVerdict::BadRules);
    // The reader typed "" and the reader with a Null type both take the "" row's limit of 5.
    for (const char* card : {"0000002", "0000003", "0000004"}) {
        SCOPED_TRACE(card);
        const ReaderCheck c = identifyReader(db(), card, kToday);
        ASSERT_TRUE(c.accepted());
        EXPECT_EQ(c.rules->maxLoans, QByteArray(card) == "0000002" ? 4 : 5);
    }
    // The routine itself still gives the reader's one row, as its other callers read it.
    const db::ResultTable t = db::ProcedureRegistry::instance().call(db(), QStringLiteral("sel_reader"),
                                                                     {{QStringLiteral("dzzh"), QStringLiteral("0000002")}});
    // Two rule rows exist for 先对, yet sel_reader still returns a single row. Column 5 is dzlx.
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.columns, (QStringList{"dzzh", "zt", "dzxm", "sex", "dzdw", "dzlx", "qkje", "yxq", "zp"}));
    EXPECT_EQ(t.value(0, 5).toString(), QStringLiteral("先对"));
    // Card "9" matches nothing; like the desk, the routine does not pad it.
    EXPECT_EQ(db::ProcedureRegistry::instance()
                  .call(db(), QStringLiteral("sel_reader"), {{QStringLiteral("dzzh"), QStringLiteral("9")}})
                  .rowCount(),
              0);
}

FOLIUM_DB_TEST_BACKENDS(ReaderCheckTest);

}  // namespace
}  // namespace folium::lending::testing
