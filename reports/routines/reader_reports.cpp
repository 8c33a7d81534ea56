// The reports of readers: re-issued cards and cards reported lost.

#include "report_filter.h"
#include "report_routine_list.h"

#include "common/db/database.h"

namespace folium::reports {

// Re-issued cards: 读者证号, 姓名, 性别, 单位, 补办日期. The list keeps the card's
// columns as they were at the re-issue; the unit and the re-issue date (the
// start date of the card now issued) come from the reader's row.
db::ResultTable sel_dzbz(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    const db::ResultTable t = db.select(QStringLiteral("select a.dzzh, a.dzxm, a.sex, r.dzdw, r.bzrq from dzbz a"
                                                       " left join reader r on r.dzzh=a.dzzh") +
                                            where.where() + QStringLiteral(" order by a.dzzh, a.yxq"),
                                        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("dzzh"), QStringLiteral("dzxm"), QStringLiteral("sex"), QStringLiteral("dzdw"),
                   QStringLiteral("bzrq")};
    for (const QVariantList& r : t.rows) out.rows << QVariantList{r[0], r[1], r[2], r[3], dateOrNull(r[4])};
    return out;
}

// Cards reported lost: 读者证号, 状态, 姓名, 单位, 有效期.
db::ResultTable sel_dzgs(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.add(QStringLiteral("a.zt=?"), {QStringLiteral("挂失")});
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("a.dzdw"), f);
    const db::ResultTable t = db.select(
        QStringLiteral("select a.dzzh, a.zt, a.dzxm, a.dzdw, a.yxq from reader a") + where.where() +
            QStringLiteral(" order by a.dzzh"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("dzzh"), QStringLiteral("zt"), QStringLiteral("dzxm"), QStringLiteral("dzdw"),
                   QStringLiteral("yxq")};
    for (const QVariantList& r : t.rows) out.rows << QVariantList{r[0], r[1], r[2], r[3], dateOrNull(r[4])};
    return out;
}

}  // namespace folium::reports
