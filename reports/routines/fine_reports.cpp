// The reports of fines (fk), with the reader and the title of the copy.

#include "report_filter.h"
#include "report_routine_list.h"

#include "common/db/database.h"

namespace folium::reports {

namespace {

// Each fine is joined to its reader by card number, to its copy by barcode, and to the title
// through kzh. Left joins keep a fine whose reader or copy is missing, with nulls there.
const QString kFineJoins = QStringLiteral(
    " from fk a left join reader r on r.dzzh=a.dzzh left join scxx c on c.tmh=a.tmh left join sm s on s.kzh=c.kzh");

}  // namespace

// Fines charged: 日期, 姓名, 题名, 读者单位, 罚款金额.
db::ResultTable sel_fktj(db::Database& db, const db::ProcedureArgs& args) {
    // Bound by the card-number range and the unit only; no period applies. Fines are listed by
    // date, then id.
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    const db::ResultTable t = db.select(QStringLiteral("select a.fkrq, r.dzxm, s.sm, r.dzdw, a.fkje") + kFineJoins +
                                            where.where() + QStringLiteral(" order by a.fkrq, a.id"),
                                        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("fkrq"), QStringLiteral("dzxm"), QStringLiteral("sm"), QStringLiteral("dzdw"),
                   QStringLiteral("fkje")};
    // The date passes through dateOrNull and the amount through moneyOrNull; the rest is copied as
    // read.
    for (const QVariantList& r : t.rows) out.rows << QVariantList{dateOrNull(r[0]), r[1], r[2], r[3], moneyOrNull(r[4])};
    return out;
}

// Fines still owed: 姓名, 读者单位, 题名, 罚款日期, 欠款金额.
db::ResultTable sel_qktj(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.add(QStringLiteral("a.qkje>?"), {0});
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    // Ordered by card number first, so each reader's owed fines come together by date.
    const db::ResultTable t = db.select(QStringLiteral("select r.dzxm, r.dzdw, s.sm, a.fkrq, a.qkje") + kFineJoins +
                                            where.where() + QStringLiteral(" order by a.dzzh, a.fkrq, a.id"),
                                        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("dzxm"), QStringLiteral("dzdw"), QStringLiteral("sm"), QStringLiteral("fkrq"),
                   QStringLiteral("qkje")};
    for (const QVariantList& r : t.rows) out.rows << QVariantList{r[0], r[1], r[2], dateOrNull(r[3]), moneyOrNull(r[4])};
    return out;
}

}  // namespace folium::reports
