/*
 * Registers the database routine get_usrid and calls it to get the id for a new operator. The
 * routine takes the named lock before it reads the ids. A second caller therefore waits until the
 * first caller's transaction ends, and then sees the row that was inserted. newOperatorId reads
 * field 0 of the first returned row.
 */
#include "admin/operators/operator_id.h"

#include "common/db/database.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/procedures.h"

#include <limits>

namespace folium::admin {

namespace {

// 32767: the largest id that still fits the qint16 that newOperatorId returns.
constexpr qint64 kLargestId = std::numeric_limits<qint16>::max();

db::ResultTable get_usrid(db::Database& db, const db::ProcedureArgs&) {
    db::lockNamed(db, QString::fromLatin1(kOperatorIdLock));
    const db::ResultTable ids = db.select(QStringLiteral("select id from [user] where id>=1 order by id"));
    // Ids 3 and 7 give 8; an empty table gives 1.
    qint64 id = ids.rowCount() == 0 ? 1 : ids.row(ids.rowCount() - 1).integer(0) + 1;
    if (id > kLargestId) {
        // Every id up to the largest is taken in turn: the first gap.
        id = 1;
        // Walks the sorted ids from 1 while each equals the expected one: ids 1, 3, 7, 32767 stop
        // at 2.
        for (int i = 0; i < ids.rowCount() && ids.row(i).integer(0) == id; ++i) ++id;
        if (id > kLargestId) throw db::DbError(QStringLiteral("用户编号已用完"));
    }
    db::ResultTable result;
    result.columns = {QStringLiteral("id")};
    result.rows = {{id}};
    return result;
}

}  // namespace

void registerOperatorRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("get_usrid"), {}, get_usrid);
}

qint16 newOperatorId(db::Database& db) {
    const db::ResultTable t = db::ProcedureRegistry::instance().call(db, QStringLiteral("get_usrid"));
    if (t.rowCount() == 0) throw db::DbError(QStringLiteral("get_usrid 没有返回用户编号"));
    return t.row(0).int16(0);
}

}  // namespace folium::admin
