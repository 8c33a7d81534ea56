/*
 * Reads every [user] row in id order into the window's OperatorRow values. Columns 5 to 11 follow
 * the check box order. A right is set only when its column is not Null and holds 1.
 */
#include "admin/operators/operator_rows.h"

#include "common/db/database.h"

namespace folium::admin {

QList<OperatorRow> readOperators(db::Database& db) {
    const db::ResultTable t =
        db.select(QStringLiteral("select yhxm,dlm,yhdw,zt,bz,bm,jimu,lt,gaxu,qiro,wopa,cg,id from [user] order by id"));
    QList<OperatorRow> rows;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        OperatorRow o;
        o.name = r.text(0);
        o.login = r.text(1);
        o.unit = r.text(2);
        // Kept as stored so that Null or an unexpected value stays visible.
        o.status = r.value(3);
        o.remark = r.text(4);
        for (int f = 0; f < kRightCount; ++f) o.rights[f] = !r.isNull(5 + f) && r.integer(5 + f) == 1;
        o.id = r.integer(12);
        rows << o;
    }
    return rows;
}

}  // namespace folium::admin
