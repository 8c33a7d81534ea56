#include "launch/operator_lookup.h"

#include "db/database.h"

namespace folium::launch {
namespace {

// A Null gives nothing; a value that is no number counts as -1, which neither
// marks an operator in use nor allows a program.
std::optional<qint64> number(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : -1;
}

}  // namespace

std::optional<OperatorRow> readOperator(db::Database& db, const QString& loginName) {
    const db::ResultTable t = db.select(
        "select id, zt, yhmm, cg, bm, jimu, lt, gaxu, qiro, wopa from \"user\" where dlm = ?", {loginName});
    if (t.rowCount() == 0) return std::nullopt;
    OperatorRow row;
    row.id = t.value(0, 0).toInt();
    row.zt = number(t.value(0, 1));
    const QVariant yhmm = t.value(0, 2);
    if (!yhmm.isNull()) row.yhmm = yhmm.toString();
    for (int i = 0; i < kRightFlagCount; ++i) row.rights[size_t(i)] = number(t.value(0, 3 + i));
    return row;
}

CheckResult checkStart(db::Database& db, const QString& loginName, const QString& storedPassword,
                       const QString& program) {
    try {
        return checkOperator(readOperator(db, loginName), storedPassword, program);
    } catch (const db::DbError& e) {
        return {CheckStatus::DatabaseError, e.message()};
    }
}

}  // namespace folium::launch
