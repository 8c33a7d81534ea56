// The reports of copies alone: weeded copies, and copies lost or damaged.

#include "report_filter.h"
#include "report_routine_list.h"

#include "common/db/database.h"

namespace folium::reports {

// Weeded copies: 条码号, 藏址, 题名, 价格, 操作员 (who weeded it).
db::ResultTable sel_ccqd(db::Database& db, const db::ProcedureArgs& args) {
    // Only the number range applies, on the weeded copy's barcode.
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.numbers(QStringLiteral("a.tmh"), f);
    // The left join keeps a weeded copy whose title row is gone, with a null title. Rows with the
    // same barcode come in tjrq order.
    const db::ResultTable t = db.select(
        QStringLiteral("select a.tmh, a.cz, s.sm, a.jg, a.tjczy from tscc a left join sm s on s.kzh=a.kzh") +
            where.where() + QStringLiteral(" order by a.tmh, a.tjrq"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("tmh"), QStringLiteral("cz"), QStringLiteral("sm"), QStringLiteral("jg"),
                   QStringLiteral("tjczy")};
    for (const QVariantList& r : t.rows) out.rows << QVariantList{r[0], r[1], r[2], moneyOrNull(r[3]), r[4]};
    return out;
}

// Copies lost or damaged: 条码号, 状态, 题名, 索书号, 价格.
db::ResultTable sel_dssh(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    // Only copies in state 丢失 or 损坏, bound by the barcode range when one is given.
    Conditions where;
    where.add(QStringLiteral("c.zt in (?,?)"), {QStringLiteral("丢失"), QStringLiteral("损坏")});
    where.numbers(QStringLiteral("c.tmh"), f);
    const db::ResultTable t = db.select(
        QStringLiteral("select c.tmh, c.zt, s.sm, s.flh, s.zch, c.jg from scxx c left join sm s on s.kzh=c.kzh") +
            where.where() + QStringLiteral(" order by c.tmh"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("tmh"), QStringLiteral("zt"), QStringLiteral("sm"), QStringLiteral("ssh"),
                   QStringLiteral("jg")};
    // callNumber builds 索书号 from s.flh and s.zch, so six selected columns become five.
    for (const QVariantList& r : t.rows)
        out.rows << QVariantList{r[0], r[1], r[2], callNumber(r[3], r[4]), moneyOrNull(r[5])};
    return out;
}

}  // namespace folium::reports
