// The login check against the operator table, on SQLite and PostgreSQL.

#include "launcher/session/login_check.h"
#include "test_support.h"

#include "common/auth/password_hash.h"
#include "common/auth/scramble.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

using testing::OperatorRow;
using testing::addOperator;

// Every test starts from the seeded schema plus the four operators SetUp adds, so each case below
// can rely on their names, statuses and passwords.
class LoginCheck : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override {
        // The base SetUp must run first, since addOperator writes through db().
        DbTest::SetUp();
        // Operator a's display name carries blanks on both sides and seven right flags, which the
        // session later returns trimmed and unchanged respectively; status 0 lets it log in.
        addOperator(db(), {1, "a", QStringLiteral(" 张三 "), testing::hashOf("abc"), 0, {1, 0, -1, 1, 0, 1, 0}});
        // Status 1 stops b's account, and the table shows that this outranks the password: "wrong"
        // and "pw" both give AccountStopped.
        addOperator(db(), {2, "b", "李四", testing::hashOf("pw"), 1});
        // A null status counts as active: c with "pw" is Ok.
        addOperator(db(), {3, "c", "王五", testing::hashOf("pw"), QVariant()});
        // A quote in both name and password checks that the name is matched as a value, so the
        // or-'1'='1' case finds no operator.
        addOperator(db(), {4, "o'neil", "O", testing::hashOf("x'y"), 0});
    }
};

TEST_P(LoginCheck, ChecksNameStatusAndPasswordInThatOrder) {
    struct Case {
        const char* name;
        const char* password;
        LoginResult result;
        const char* message;
        const char* title;
        bool focusPassword;
    };
    // Names are trimmed before the blank check and the lookup (" a " is Ok), but passwords compare
    // exactly, so case and blanks matter. Only a wrong password moves focus to the password field,
    // and only an empty name has no title.
    const Case cases[] = {
        {"", "abc", LoginResult::EmptyName, "登录名称不能为空！", "", false},
        {"   ", "abc", LoginResult::EmptyName, "登录名称不能为空！", "", false},
        {"nobody", "abc", LoginResult::UnknownName, "登录名称错误！", "输入提示", false},
        {"o'neil' or '1'='1", "x'y", LoginResult::UnknownName, "登录名称错误！", "输入提示", false},
        {"a", "abd", LoginResult::WrongPassword, "密码错误！", "输入提示", true},
        {"a", "ABC", LoginResult::WrongPassword, "密码错误！", "输入提示", true},
        {"a", "abc ", LoginResult::WrongPassword, "密码错误！", "输入提示", true},
        {"a", " abc", LoginResult::WrongPassword, "密码错误！", "输入提示", true},
        {"b", "wrong", LoginResult::AccountStopped, "用户账号已经停用！", "输入提示", false},
        {"b", "pw", LoginResult::AccountStopped, "用户账号已经停用！", "输入提示", false},
        {" a ", "abc", LoginResult::Ok, "", "", false},
        {"c", "pw", LoginResult::Ok, "", "", false},
        {"o'neil", "x'y", LoginResult::Ok, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        const LoginOutcome outcome = checkLogin(db(), QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.title, QString::fromUtf8(c.title));
        EXPECT_EQ(outcome.focusPassword, c.focusPassword);
        // No outcome of an ordinary check is a warning; warnings are kept for database failures.
        EXPECT_FALSE(outcome.warning);
    }
}

TEST_P(LoginCheck, ABlankNameAsksNothingOfTheDatabase) {
    // Without the table any query fails, so the EmptyName result for a blank name shows no query
    // was made, while "a" reaches the database and gets a warned Failure with a message.
    db().execute(QStringLiteral("drop table \"user\""));
    EXPECT_EQ(checkLogin(db(), QStringLiteral("  "), {}).result, LoginResult::EmptyName);
    const LoginOutcome asked = checkLogin(db(), QStringLiteral("a"), QStringLiteral("abc"));
    EXPECT_EQ(asked.result, LoginResult::Failure);
    EXPECT_TRUE(asked.warning);
    EXPECT_FALSE(asked.message.isEmpty());
}

TEST_P(LoginCheck, KeepsTheOperatorsValuesAndRightsByColumnPosition) {
    // The leading blank is trimmed, so loginName comes back as "a".
    const LoginOutcome outcome = checkLogin(db(), QStringLiteral(" a"), QStringLiteral("abc"));
    ASSERT_EQ(outcome.result, LoginResult::Ok) << outcome.message.toStdString();
    const OperatorSession& s = outcome.session;
    EXPECT_EQ(s.userId, 1);
    EXPECT_EQ(s.loginName, QStringLiteral("a"));
    EXPECT_EQ(s.operatorName, QStringLiteral("张三"));
    EXPECT_EQ(s.storedPassword, db().scalar(QStringLiteral("select yhmm from \"user\" where id = 1")).toString());
    EXPECT_EQ(s.libraryName, QString::fromUtf8(db::testing::kTestLibraryName));
    // The rights array is returned exactly as stored, including -1.
    EXPECT_EQ(s.rightFlags, (std::array<std::int16_t, 7>{1, 0, -1, 1, 0, 1, 0}));
}

TEST_P(LoginCheck, AnOlderScrambledPasswordIsAcceptedOnceAndStoredAsAHash) {
    QString plain = QStringLiteral("abc");
    // d's password is stored in the older scrambled form rather than as a hash.
    addOperator(db(), {5, "d", "赵六", auth::User_jm(plain), 0});
    EXPECT_EQ(checkLogin(db(), QStringLiteral("d"), QStringLiteral("abd")).result, LoginResult::WrongPassword);
    // A failed attempt leaves the scrambled value untouched.
    EXPECT_EQ(db().scalar(QStringLiteral("select yhmm from \"user\" where id = 5")).toString(), QStringLiteral("bdf"));

    // The correct password passes against the scrambled value and rewrites the column as a hash,
    // and the session reports the new value. A second login then succeeds against that hash.
    const LoginOutcome outcome = checkLogin(db(), QStringLiteral("d"), QStringLiteral("abc"));
    ASSERT_EQ(outcome.result, LoginResult::Ok);
    const QString stored = db().scalar(QStringLiteral("select yhmm from \"user\" where id = 5")).toString();
    EXPECT_TRUE(auth::isPasswordHash(stored));
    EXPECT_EQ(outcome.session.storedPassword, stored);
    EXPECT_EQ(checkLogin(db(), QStringLiteral("d"), QStringLiteral("abc")).result, LoginResult::Ok);
}

TEST_P(LoginCheck, ABrokenRowIsAFailureShownAsAWarning) {
    // A null operator name makes the row unusable: the result is a warned Failure whose message
    // mentions Null.
    db().execute(QStringLiteral("update \"user\" set yhxm = null where id = 1"));
    const LoginOutcome nullName = checkLogin(db(), QStringLiteral("a"), QStringLiteral("abc"));
    EXPECT_EQ(nullName.result, LoginResult::Failure);
    EXPECT_TRUE(nullName.warning);
    EXPECT_TRUE(nullName.message.contains(QStringLiteral("Null")));

    // A null password on row 3 fails the same way.
    db().execute(QStringLiteral("update \"user\" set yhmm = null where id = 3"));
    EXPECT_EQ(checkLogin(db(), QStringLiteral("c"), QStringLiteral("pw")).result, LoginResult::Failure);
}

TEST_P(LoginCheck, TheLibraryNameIsNeverEmpty) {
    // With the stored library name emptied, the session falls back to kFallbackLibraryName.
    db::setLibraryName(db(), QString());
    const LoginOutcome outcome = checkLogin(db(), QStringLiteral("c"), QStringLiteral("pw"));
    ASSERT_EQ(outcome.result, LoginResult::Ok);
    EXPECT_EQ(outcome.session.libraryName, kFallbackLibraryName);
}

// Each TEST_P above runs once on every backend the macro registers.
FOLIUM_DB_TEST_BACKENDS(LoginCheck);

}  // namespace
}  // namespace folium::launcher
