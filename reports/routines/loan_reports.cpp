// The reports of loans: current loans (lt) and finished loans (ltjl), with the
// reader, the copy and its title looked up beside them.

#include "report_filter.h"
#include "report_routine_list.h"

#include "common/db/database.h"
#include "common/platform/clock.h"

namespace folium::reports {

namespace {

// Joins each loan's reader by card number, its copy by barcode and the copy's title. Left joins
// keep a loan even when one of them is missing.
const QString kReaderAndTitle = QStringLiteral(
    " left join reader r on r.dzzh=a.dzzh left join scxx c on c.tmh=a.tmh left join sm s on s.kzh=c.kzh");

// Current loans: 姓名, 单位, 题名, 条码号|单价, 借出日期|应还日期.
db::ResultTable currentLoans(db::Database& db, const Conditions& where, const QString& order) {
    // The three current-loan reports share this query and differ only in conditions and order. Two
    // pairs are put into one field each by joined, e.g. barcode 1000004 and price 18.00 print as
    // 1000004|18.00.
    const db::ResultTable t = db.select(
        QStringLiteral("select r.dzxm, r.dzdw, s.sm, a.tmh, c.jg, a.jcrq, a.yhrq from lt a") + kReaderAndTitle +
            where.where() + QStringLiteral(" order by ") + order,
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("dzxm"), QStringLiteral("dzdw"), QStringLiteral("sm"), QStringLiteral("tmh_jg"),
                   QStringLiteral("jcrq_yhrq")};
    for (const QVariantList& r : t.rows)
        out.rows << QVariantList{r[0], r[1], r[2], joined(r[3], moneyOrNull(r[4])),
                                 joined(dateOrNull(r[5]), dateOrNull(r[6]))};
    return out;
}

}  // namespace

db::ResultTable sel_jsqd(db::Database& db, const db::ProcedureArgs& args) {
    // Loans lent within the period by jcrq, also bound by card numbers and unit, in lend-date
    // order.
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.period(QStringLiteral("a.jcrq"), f);
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    return currentLoans(db, where, QStringLiteral("a.jcrq, a.dzzh, a.tmh"));
}

db::ResultTable sel_jylb(db::Database& db, const db::ProcedureArgs& args) {
    // Every current loan whatever the period, ordered by reader so each reader's loans come
    // together.
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    return currentLoans(db, where, QStringLiteral("a.dzzh, a.jcrq, a.tmh"));
}

db::ResultTable sel_dzchd(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    // Due date strictly before the clock's today, so a loan due today is not listed.
    Conditions where;
    where.add(QStringLiteral("a.yhrq<?"), {platform::clock().today()});
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    return currentLoans(db, where, QStringLiteral("a.dzzh, a.yhrq, a.tmh"));
}

// Finished loans returned in the period: 姓名, 单位, 题名, 条码号|单价, 借出日期|还书日期.
db::ResultTable sel_hsqd(db::Database& db, const db::ProcedureArgs& args) {
    // Finished loans judged by their return date hsrq, not by when they were lent.
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.period(QStringLiteral("a.hsrq"), f);
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    const db::ResultTable t = db.select(
        QStringLiteral("select r.dzxm, r.dzdw, s.sm, a.tmh, c.jg, a.jsrq, a.hsrq from ltjl a") + kReaderAndTitle +
            where.where() + QStringLiteral(" order by a.hsrq, a.id"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("dzxm"), QStringLiteral("dzdw"), QStringLiteral("sm"), QStringLiteral("tmh_jg"),
                   QStringLiteral("jsrq_hsrq")};
    for (const QVariantList& r : t.rows)
        out.rows << QVariantList{r[0], r[1], r[2], joined(r[3], moneyOrNull(r[4])),
                                 joined(dateOrNull(r[5]), dateOrNull(r[6]))};
    return out;
}

// A reader's finished loans: 借书日期, 还书日期, 题名, 著者, 分类号.
db::ResultTable sel_dzls(db::Database& db, const db::ProcedureArgs& args) {
    // No period applies. Title, author and class number come through the copy, so a missing copy
    // or title leaves them null while the loan still counts as a row.
    const ReportFilter f = readFilter(args);
    Conditions where;
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    const db::ResultTable t = db.select(
        QStringLiteral("select a.jsrq, a.hsrq, s.sm, s.zzmc, s.flh from ltjl a") + kReaderAndTitle + where.where() +
            QStringLiteral(" order by a.dzzh, a.jsrq, a.id"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("jsrq"), QStringLiteral("hsrq"), QStringLiteral("sm"), QStringLiteral("zzmc"),
                   QStringLiteral("flh")};
    for (const QVariantList& r : t.rows) out.rows << QVariantList{dateOrNull(r[0]), dateOrNull(r[1]), r[2], r[3], r[4]};
    return out;
}

// A copy's finished loans: 借书日期, 还书日期, 读者名称, 读者证号, 读者单位.
db::ResultTable sel_wxls(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    // Bound by the barcode range. The unit condition still applies through the reader joined to
    // each loan. No title is printed, so none is joined.
    Conditions where;
    where.numbers(QStringLiteral("a.tmh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    const db::ResultTable t = db.select(
        QStringLiteral("select a.jsrq, a.hsrq, r.dzxm, a.dzzh, r.dzdw from ltjl a"
                       " left join reader r on r.dzzh=a.dzzh") +
            where.where() + QStringLiteral(" order by a.tmh, a.jsrq, a.id"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("jsrq"), QStringLiteral("hsrq"), QStringLiteral("dzxm"), QStringLiteral("dzzh"),
                   QStringLiteral("dzdw")};
    for (const QVariantList& r : t.rows) out.rows << QVariantList{dateOrNull(r[0]), dateOrNull(r[1]), r[2], r[3], r[4]};
    return out;
}

// Readers by their loans, current and finished, most first: 读者证号, 姓名,
// 读者单位, 读者类型, 借阅次数.
db::ResultTable sel_dzphb(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    // Counts loans per card number over current and finished loans. union all keeps duplicate
    // rows, so two current and three past loans count 5. Rows without a card number are dropped
    // before grouping, and max() gives each group one value per reader column.
    Conditions where;
    where.add(QStringLiteral("a.dzzh is not null"));
    where.numbers(QStringLiteral("a.dzzh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    const db::ResultTable t = db.select(
        QStringLiteral("select a.dzzh, max(r.dzxm), max(r.dzdw), max(r.dzlx), count(*)"
                       " from (select dzzh from lt union all select dzzh from ltjl) a"
                       " left join reader r on r.dzzh=a.dzzh") +
            where.where() + QStringLiteral(" group by a.dzzh order by count(*) desc, a.dzzh"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("dzzh"), QStringLiteral("dzxm"), QStringLiteral("dzdw"), QStringLiteral("dzlx"),
                   QStringLiteral("jycs")};
    // toLongLong gives the count as a 64-bit integer whatever type the database returned.
    for (const QVariantList& r : t.rows) out.rows << QVariantList{r[0], r[1], r[2], r[3], r[4].toLongLong()};
    return out;
}

// Copies by their loans, current and finished, most first: 条码号, ISBN, 题名,
// 著者, 借阅次数 (loans of readers of the unit).
db::ResultTable sel_wxphb(db::Database& db, const db::ProcedureArgs& args) {
    const ReportFilter f = readFilter(args);
    // Counts per barcode the same way. The unit condition uses each loan's reader, so a copy
    // counts only loans of readers in that unit. ISBN, title and author come from the joined
    // title.
    Conditions where;
    where.add(QStringLiteral("a.tmh is not null"));
    where.numbers(QStringLiteral("a.tmh"), f);
    where.unit(QStringLiteral("r.dzdw"), f);
    const db::ResultTable t = db.select(
        QStringLiteral("select a.tmh, max(s.isbn), max(s.sm), max(s.zzmc), count(*)"
                       " from (select tmh, dzzh from lt union all select tmh, dzzh from ltjl) a") +
            kReaderAndTitle + where.where() + QStringLiteral(" group by a.tmh order by count(*) desc, a.tmh"),
        where.values());
    db::ResultTable out;
    out.columns = {QStringLiteral("tmh"), QStringLiteral("isbn"), QStringLiteral("sm"), QStringLiteral("zzmc"),
                   QStringLiteral("jycs")};
    for (const QVariantList& r : t.rows) out.rows << QVariantList{r[0], r[1], r[2], r[3], r[4].toLongLong()};
    return out;
}

}  // namespace folium::reports
