/*
 * Counts cataloguing work per person and copies per document type. sel_bmtj is registered with the
 * procedure registry and reached through countByCataloguer, while countByType queries the tables
 * directly. Both turn the inclusive end date into an exclusive bound one day later, so entries
 * timed on the last day still count. Both fix their own row order instead of relying on the
 * database's.
 */
#include "cataloguing/statistics/work_statistics.h"

#include "common/db/database.h"
#include "common/db/guard/procedures.h"
#include "common/db/row.h"

#include <algorithm>
#include <map>

namespace folium::stats {

namespace {

db::ResultTable sel_bmtj(db::Database& db, const db::ProcedureArgs& args) {
    const QDate start = args.value(QStringLiteral("rq1")).toDate();
    // The day after rq2 is an exclusive bound: with rq2 = 3 March, anything before 4 March 00:00
    // counts, 15:30 on the 3rd included.
    const QDate after = args.value(QStringLiteral("rq2")).toDate().addDays(1);
    // Name -> (titles, copies), ordered by the names' characters on either database.
    std::map<QString, std::pair<qint64, qint64>> counts;
    const db::ResultTable titles = db.select(
        QStringLiteral("select czy,count(*) from sm where bmrq>=? and bmrq<? group by czy"), {start, after});
    for (int r = 0; r < titles.rowCount(); ++r)
        counts[titles.row(r).text(0).trimmed()].first += titles.row(r).integer(1);
    const db::ResultTable copies = db.select(
        QStringLiteral("select czy,count(*) from scxx where rkrq>=? and rkrq<? group by czy"), {start, after});
    for (int r = 0; r < copies.rowCount(); ++r)
        counts[copies.row(r).text(0).trimmed()].second += copies.row(r).integer(1);

    db::ResultTable result;
    result.columns = {QStringLiteral("czy"), QStringLiteral("zls"), QStringLiteral("zcs")};
    // std::map iterates in key order, which sorts the rows by name; the pair's first is the title
    // count and its second the copy count.
    for (const auto& [name, n] : counts) result.rows << QVariantList{name, n.first, n.second};
    return result;
}

}  // namespace

void registerWorkRoutine(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("sel_bmtj"),
                 {{QStringLiteral("rq1"), QMetaType::QDate}, {QStringLiteral("rq2"), QMetaType::QDate}}, sel_bmtj);
}

db::ResultTable countByCataloguer(db::Database& db, const QDate& start, const QDate& end) {
    return db::ProcedureRegistry::instance().call(db, QStringLiteral("sel_bmtj"),
                                                  {{QStringLiteral("rq1"), start}, {QStringLiteral("rq2"), end}});
}

db::ResultTable countByType(db::Database& db, const QString& locationPattern, const QDate& start, const QDate& end) {
    db::ResultTable t = db.select(
        QStringLiteral("select a.lx,count(distinct a.kzh) as zs,count(b.tmh) as cs,sum(b.jg) as je from sm a,scxx b"
                       " where a.kzh=b.kzh and b.rkrq>=? and b.rkrq<? and b.cz like ? group by a.lx"),
        {start, end.addDays(1), locationPattern});
    t.columns = {QStringLiteral("lx"), QStringLiteral("zs"), QStringLiteral("cs"), QStringLiteral("je")};
    // The same order on both databases: no type first, then by the type's characters.
    std::stable_sort(t.rows.begin(), t.rows.end(), [](const QVariantList& a, const QVariantList& b) {
        // Null types sort before all others. Two Nulls, or two types, compare as strings, and
        // stable_sort keeps equal keys in the order the query returned them.
        if (a[0].isNull() != b[0].isNull()) return a[0].isNull();
        return a[0].toString() < b[0].toString();
    });
    for (QVariantList& row : t.rows) {
        // Counts as whole numbers and the amount as cents, whatever the driver gave.
        const db::Row r(t.columns, row);
        row[1] = r.integer(1);
        row[2] = r.integer(2);
        // A Null sum, meaning no copy of the type has a price, stays Null instead of becoming 0.
        if (!row[3].isNull()) row[3] = db::moneyValue(row[3]).toDbValue();
    }
    return t;
}

}  // namespace folium::stats
