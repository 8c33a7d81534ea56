#include "common/launch/operator_lookup.h"

#include "common/db/database.h"

namespace folium::launch {
namespace {

// A Null gives nothing; a value that is no number counts as -1, which neither
// marks an operator in use nor allows a program.
std::optional<qint64> number(const db::Row& r, int column) {
    if (r.isNull(column)) return std::nullopt;
    try {
        return r.integer(column);
    } catch (const db::ValueError&) {
        return -1;
    }
}

}  // namespace

std::optional<OperatorRow> readOperator(db::Database& db, const QString& loginName) {
    const db::ResultTable t = db.select(
        "select id, zt, yhmm, cg, bm, jimu, lt, gaxu, qiro, wopa from \"user\" where dlm = ?", {loginName});
    if (t.rowCount() == 0) return std::nullopt;
    OperatorRow row;
    const db::Row r = t.row(0);
    row.id = r.int32(0);
    row.zt = number(r, 1);
    if (!r.isNull(2)) row.yhmm = r.text(2);
    for (int i = 0; i < kRightFlagCount; ++i) row.rights[size_t(i)] = number(r, 3 + i);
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
