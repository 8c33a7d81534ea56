/*
 * Decides whether an operator row lets a program start, checking presence, status, stored password
 * and then the program's right flag in that order; the first failure gives the result.
 */
#include "common/launch/startup_check.h"

#include "common/platform/programs.h"

namespace folium::launch {

std::optional<RightFlag> rightFlagFor(const QString& program) {
    if (program == u"yelk") return RightFlag::cg;
    if (program == u"zubo") return RightFlag::bm;
    if (program == u"jimu") return RightFlag::jimu;
    if (program == u"vexa") return RightFlag::lt;
    if (program == u"gaxu") return RightFlag::gaxu;
    if (program == u"qiro") return RightFlag::qiro;
    if (program == u"wopa") return RightFlag::wopa;
    return std::nullopt;
}

QString captionFor(const QString& program) {
    const QString name = platform::programName(program);
    return name.isEmpty() ? program : name;
}

CheckResult checkOperator(const std::optional<OperatorRow>& row, const QString& storedPassword,
                          const QString& program) {
    if (!row) return {CheckStatus::UnknownOperator, QStringLiteral("登录名称错误！")};
    // A Null status counts as in use; any other value, including the -1 of a non-numeric one,
    // stops.
    if (row->zt && *row->zt != 0) return {CheckStatus::Stopped, QStringLiteral("用户账号已经停用！")};
    // A Null password never matches, not even an empty one in the line.
    if (!row->yhmm || *row->yhmm != storedPassword)
        return {CheckStatus::PasswordChanged, QStringLiteral("用户密码已经更改，请重新登录本系统！")};
    if (const auto flag = rightFlagFor(program)) {
        const auto& value = row->rights[static_cast<size_t>(*flag)];
        // Only exactly 1 allows: 0, 2 or Null refuse.
        if (!value || *value != 1)
            return {CheckStatus::NoRight, QStringLiteral("您没有权限使用[") + captionFor(program) + QStringLiteral("]！")};
    }
    return {};
}

}  // namespace folium::launch
