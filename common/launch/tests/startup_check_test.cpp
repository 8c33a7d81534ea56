/*
 * Checks checkOperator, which decides a start from an operator's row, the password the launch line
 * carried and the program name, and rightFlagFor, which names the right column each program needs.
 * Rows are built in memory, so every status is reached without a database.
 */
#include "common/launch/startup_check.h"

#include <gtest/gtest.h>

using namespace folium::launch;

namespace {

// An empty optional, standing for a Null column.
const std::optional<qint64> Null;

// Builds a row with id 4 whose right columns all hold the same flag value.
OperatorRow makeRow(std::optional<qint64> zt, std::optional<QString> yhmm, std::optional<qint64> flag) {
    OperatorRow row;
    row.id = 4;
    row.zt = zt;
    row.yhmm = std::move(yhmm);
    row.rights.fill(flag);
    return row;
}

// A row with zt 0 and stored password X, varying only the flags.
OperatorRow inUse(std::optional<qint64> flag) { return makeRow(0, QString("X"), flag); }

}  // namespace

TEST(StartupCheck, Cases) {
    struct Case {
        const char* what;
        std::optional<OperatorRow> row;
        QString password;
        QString program;
        CheckStatus expected;
    };
    // zt 1 gives Stopped even with a wrong password, while a Null zt passes like 0. The password
    // must match exactly; a Null stored password does not match an empty entry, an empty stored
    // one does. Flags 0, -1, Null and 2 all refuse, only 1 allows. quillset needs no flag but
    // still checks the password.
    const Case cases[] = {
        {"all in order", inUse(1), "X", "zubo", CheckStatus::Allowed},
        {"no such operator", std::nullopt, "X", "zubo", CheckStatus::UnknownOperator},
        {"stopped", makeRow(1, QString("X"), 1), "X", "zubo", CheckStatus::Stopped},
        {"stopped and wrong password", makeRow(1, QString("X"), 1), "Y", "zubo", CheckStatus::Stopped},
        {"status Null is in use", makeRow(Null, QString("X"), 1), "X", "zubo", CheckStatus::Allowed},
        {"other stored password", inUse(1), "Y", "zubo", CheckStatus::PasswordChanged},
        {"password compared exactly", inUse(1), "X ", "zubo", CheckStatus::PasswordChanged},
        {"stored password Null", makeRow(0, std::nullopt, 1), "", "zubo", CheckStatus::PasswordChanged},
        {"empty stored password", makeRow(0, QString(""), 1), "", "zubo", CheckStatus::Allowed},
        {"flag 0", inUse(0), "X", "zubo", CheckStatus::NoRight},
        {"flag -1", inUse(-1), "X", "zubo", CheckStatus::NoRight},
        {"flag Null", inUse(Null), "X", "zubo", CheckStatus::NoRight},
        {"flag 2", inUse(2), "X", "zubo", CheckStatus::NoRight},
        {"MARC tools need no flag", inUse(0), "X", "quillset", CheckStatus::Allowed},
        {"MARC tools still check the password", inUse(0), "Y", "quillset", CheckStatus::PasswordChanged},
    };
    for (const Case& c : cases) {
        const CheckResult r = checkOperator(c.row, c.password, c.program);
        EXPECT_EQ(r.status, c.expected) << c.what;
        // The message is empty exactly when the start is allowed.
        EXPECT_EQ(r.allowed(), r.message.isEmpty()) << c.what;
    }
}

TEST(StartupCheck, EachProgramAsksForItsOwnFlag) {
    const struct {
        const char* program;
        RightFlag flag;
        const char16_t* caption;
    } programs[] = {
        {"yelk", RightFlag::cg, u"图书采购"}, {"zubo", RightFlag::bm, u"图书编目"},
        {"jimu", RightFlag::jimu, u"读者管理"}, {"vexa", RightFlag::lt, u"图书流通"},
        {"gaxu", RightFlag::gaxu, u"报表中心"}, {"qiro", RightFlag::qiro, u"系统管理"},
        {"wopa", RightFlag::wopa, u"期刊管理"},
    };
    for (const auto& p : programs) {
        EXPECT_EQ(rightFlagFor(p.program), p.flag) << p.program;
        OperatorRow only = inUse(0);
        // Only the program's own column set to 1 is enough; every column but its own is refused,
        // with the caption between 您没有权限使用[ and ]！.
        only.rights[size_t(p.flag)] = 1;
        EXPECT_TRUE(checkOperator(only, "X", p.program).allowed()) << p.program;

        OperatorRow allButThis = inUse(1);
        allButThis.rights[size_t(p.flag)] = 0;
        const CheckResult r = checkOperator(allButThis, "X", p.program);
        EXPECT_EQ(r.status, CheckStatus::NoRight) << p.program;
        EXPECT_EQ(r.message, QString::fromUtf16(u"您没有权限使用[") + QString::fromUtf16(p.caption) +
                                 QString::fromUtf16(u"]！"));
    }
    // Neither quillset nor an unknown name has a right column.
    EXPECT_EQ(rightFlagFor("quillset"), std::nullopt);
    EXPECT_EQ(rightFlagFor("tiqo"), std::nullopt);
}
