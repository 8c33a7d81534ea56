/*
 * Checks the operators window's input before a save and returns the first problem with the box to
 * focus, or nullopt when every check passes.
 */
#include "admin/operators/operator_check.h"

namespace folium::admin {

std::optional<OperatorProblem> checkOperator(const OperatorInput& input, const QStringList& gridLogins,
                                             int currentRow, bool adding) {
    if (input.name.trimmed().isEmpty()) return OperatorProblem{QString::fromUtf8(kNameEmpty), OperatorBox::Name};
    const QString login = input.login.trimmed();
    if (login.isEmpty()) return OperatorProblem{QString::fromUtf8(kLoginEmpty), OperatorBox::Login};
    if (input.password != input.confirmation)
        return OperatorProblem{QString::fromUtf8(kPasswordsDiffer), OperatorBox::Password};
    // The typed login is compared with each listed login after trimming both, with letter case
    // counting. The edited row is skipped unless adding. With grid {"wang"} and currentRow 0,
    // changing "wang" passes, but adding "wang" is refused.
    for (int row = 0; row < gridLogins.size(); ++row)
        if (gridLogins[row].trimmed() == login && (row != currentRow || adding))
            return OperatorProblem{QString::fromUtf8(kLoginTaken), OperatorBox::Login};
    return std::nullopt;
}

}  // namespace folium::admin
