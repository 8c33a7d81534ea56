#pragma once
// The check every working program runs at start, before it trusts its launch
// line: the line's operator exists, is in use, the stored password in the line
// is the one the database holds for him (so the line was written for his
// current login), and — for a program that has a right flag — his flag for it
// is exactly 1. Anything else: the program shows `message` and ends.
//
// checkOperator() is the rule over an operator row; operator_lookup.h reads
// the row from the database.

#include <QString>
#include <array>
#include <optional>

namespace folium::launch {

// The program-right columns of "user", in their column order (positions 6 to 12).
enum class RightFlag { cg, bm, jimu, lt, gaxu, qiro, wopa };
inline constexpr int kRightFlagCount = 7;

// The flag that allows a program (by its lower-case file name); nothing for the
// programs every operator may start (quillset, tiqo).
std::optional<RightFlag> rightFlagFor(const QString& program);
// The program's name as the launcher's program list shows it ("图书编目" for zubo,
// platform::programName), the file's own name for a program it does not list.
QString captionFor(const QString& program);

// What the check needs of the operator's "user" row. A missing value stands for Null.
struct OperatorRow {
    int id = 0;
    std::optional<qint64> zt;       // status: 0 or Null = in use
    std::optional<QString> yhmm;    // stored password
    std::array<std::optional<qint64>, kRightFlagCount> rights;  // indexed by RightFlag
};

enum class CheckStatus { Allowed, UnknownOperator, Stopped, PasswordChanged, NoRight, DatabaseError };

struct CheckResult {
    CheckStatus status = CheckStatus::Allowed;
    QString message;  // empty when allowed
    bool allowed() const { return status == CheckStatus::Allowed; }
};

inline constexpr char kMessageTitle[] = "系统提示";

// `row` is the operator found by the line's login name (nothing when there is
// none); `storedPassword` the line's StoredPassword; `program` the running
// program's lower-case file name.
CheckResult checkOperator(const std::optional<OperatorRow>& row, const QString& storedPassword,
                          const QString& program);

}  // namespace folium::launch
