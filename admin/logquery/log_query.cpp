/*
 * Lists and purges the operation log for one selection of days and operator name. Both routines
 * build the same filter, so a purge deletes exactly what the list shows, except the kept action.
 * The list is sorted in C++ rather than by SQL, to keep one order on every backend.
 */
#include "admin/logquery/log_query.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/dialect.h"

#include <algorithm>

namespace folium::admin {

namespace {

// "where" and its values: the days and the operator names ending with the chosen one.
QString where(const LogSelection& s, QVariantList* binds) {
    *binds = {s.from, s.to, QStringLiteral("%") + db::likeLiteral(s.operatorName.trimmed())};
    // A name "三" binds "%三", matching any name ending in it. An empty name binds "%", which
    // matches every non-null czy but leaves rows without an operator out.
    return QStringLiteral(" where rq>=? and rq<=? and czy like ? escape '\\'");
}

}  // namespace

// Names differing only by surrounding spaces count as the same selection.
bool sameSelection(const LogSelection& a, const LogSelection& b) {
    return a.from == b.from && a.to == b.to && a.operatorName.trimmed() == b.operatorName.trimmed();
}

QString purgeQuestion(const LogSelection& s) {
    const QString name = s.operatorName.trimmed();
    const QString who = name.isEmpty() ? QStringLiteral("所有操作员") : QStringLiteral("该操作员[") + name + QStringLiteral("]");
    const QString format = QString::fromLatin1(db::kDateFormat);
    return QStringLiteral("您确认要删除") + who + QStringLiteral("在[") + s.from.toString(format) + QStringLiteral("]到[") +
           s.to.toString(format) + QStringLiteral("]之间的所有系统日志吗？");
}

QList<LogRow> listLog(db::Database& db, const LogSelection& selection) {
    QVariantList binds;
    const db::ResultTable t =
        db.select(QStringLiteral("select czy,rq,sj,cz,xt,bz from log") + where(selection, &binds), binds);
    QList<LogRow> rows;
    rows.reserve(t.rowCount());
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        rows << LogRow{r.text(0), r.date(1), r.text(2), r.text(3), r.text(4), r.text(5)};
    }
    // Ordered here, so that rows of one second stand alike whatever the
    // database's text order.
    std::stable_sort(rows.begin(), rows.end(), [](const LogRow& a, const LogRow& b) {
        if (a.rq != b.rq) return a.rq < b.rq;
        if (a.sj != b.sj) return a.sj > b.sj;
        return std::tie(a.czy, a.cz, a.xt, a.bz) < std::tie(b.czy, b.cz, b.xt, b.bz);
    });
    return rows;
}

int purgeLog(db::Database& db, const LogSelection& selection) {
    QVariantList binds;
    const QString sql = QStringLiteral("delete from log") + where(selection, &binds) +
                        QStringLiteral(" and (cz is null or cz<>?)");
    binds << QString::fromUtf8(kKeptAction);
    return db.execute(sql, binds);
}

}  // namespace folium::admin
