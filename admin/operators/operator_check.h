#pragma once
// The checks of the operators window's save, in their order:
//
//   name blank                 "用户姓名不能为空，请重新输入！"   focus: name
//   login blank                "登录名称不能为空，请重新输入！"   focus: login
//   password != confirmation   "用户密码不一致，请重新输入！"     focus: password (compared exactly)
//   login in another grid row  "登录名称重复，请重新输入！"       focus: login
//
// The duplicate test looks at the logins the window lists (trimmed), letter
// case counting; the operator's own row counts only when he is being added.
// Each message is an information box titled "输入提示".

#include "admin/operators/operator_rows.h"

#include <QStringList>

#include <optional>

namespace folium::admin {

inline constexpr char kInputTitle[] = "输入提示";
inline constexpr char kNameEmpty[] = "用户姓名不能为空，请重新输入！";
inline constexpr char kLoginEmpty[] = "登录名称不能为空，请重新输入！";
inline constexpr char kPasswordsDiffer[] = "用户密码不一致，请重新输入！";
inline constexpr char kLoginTaken[] = "登录名称重复，请重新输入！";

// What the window's boxes hold when "保存(&S)" is pressed.
struct OperatorInput {
    QString name, login, password, confirmation, unit, remark;
    int status = 0;  // 0 启用, 1 停用
    std::array<bool, kRightCount> rights{};
};

enum class OperatorBox { Name, Login, Password };

struct OperatorProblem {
    QString message;
    OperatorBox box;
};

// `gridLogins` the login column of the listed rows; `currentRow` the listed row
// being changed (-1 for none).
std::optional<OperatorProblem> checkOperator(const OperatorInput& input, const QStringList& gridLogins,
                                             int currentRow, bool adding);

}  // namespace folium::admin
