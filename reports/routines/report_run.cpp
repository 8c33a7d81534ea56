/*
 * Checks the typed numbers, turns the unit combo choice into a LIKE pattern and runs a report
 * routine through the registry singleton. registerReportRoutines must therefore have filled that
 * registry before runReport is called.
 */
#include "report_run.h"

#include "common/db/guard/procedures.h"

namespace folium::reports {

namespace {

bool lengthFits(const QString& number, const NumberLengths& lengths) {
    const qsizetype n = number.size();
    // An empty number means no bound; otherwise its length must equal one of the two lengths. With
    // a barcode length of 7 and a card length of 8, only 0, 7 or 8 characters pass.
    return n == 0 || n == lengths.barcode || n == lengths.card;
}

}  // namespace

NumberCheck checkNumbers(const QString& start, const QString& end, const NumberLengths& lengths) {
    if (!lengthFits(start, lengths)) return NumberCheck::BadStart;
    if (!lengthFits(end, lengths)) return NumberCheck::BadEnd;
    return NumberCheck::Ok;
}

QString unitPattern(int currentIndex, const QString& text) {
    // Index 0 is the all-readers item, so its text is ignored.
    if (currentIndex == 0) return QStringLiteral("%");
    return QStringLiteral("%") + text + QStringLiteral("%");
}

db::TextColumn unitColumn() { return {QStringLiteral("reader"), QStringLiteral("dzdw")}; }

db::ResultTable runReport(db::Database& db, const QString& procedure, const RunParams& params) {
    const db::ProcedureRegistry& registry = db::ProcedureRegistry::instance();
    if (!registry.contains(procedure)) throw db::DbError(QStringLiteral("没有这个报表：%1").arg(procedure));
    db::ResultTable rows = registry.call(db, procedure,
                                         {{QStringLiteral("rq1"), params.start},
                                          {QStringLiteral("rq2"), params.end},
                                          {QStringLiteral("czy"), params.unitPattern},
                                          {QStringLiteral("hm1"), params.from},
                                          {QStringLiteral("hm2"), params.to}});
    // Checked after the call, so a routine returning fewer columns than the five headings fails
    // here rather than later in printing.
    if (rows.columnCount() < 5)
        throw db::DbError(QStringLiteral("报表 %1 的结果只有 %2 列，至少要有 5 列").arg(procedure).arg(rows.columnCount()));
    return rows;
}

}  // namespace folium::reports
