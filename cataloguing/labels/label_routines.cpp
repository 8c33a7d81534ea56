#include "cataloguing/labels/label_routines.h"

#include "cataloguing/labels/reprint_list.h"

namespace folium::labels {

namespace {

// The copies of `where` with their label or list lines, marked as printed for the
// label flags.
db::ResultTable chosenCopies(db::Database& db, const QString& where, const QVariantList& binds, int flag) {
    if (flag != 0 && flag != 1 && flag != 3 && flag != 4)
        throw db::DbError(QStringLiteral("无效的打印标志：%1").arg(flag));
    const bool labels = flag == 0 || flag == 1;
    const QString unprinted = flag == 0 ? QStringLiteral(" and (b.dybj=0 or b.dybj is null)") : QString();

    db::Transaction tx(db);
    db::ResultTable copies = labelCopies(db, where + unprinted, binds);
    if (labels) {
        // Each copy is claimed by the update itself: a copy another workstation marked
        // meanwhile changes no row here and is left out.
        const QString mark = flag == 0 ? QStringLiteral("update scxx set dybj=1 where tmh=? and (dybj=0 or dybj is null)")
                                       : QStringLiteral("update scxx set dybj=1 where tmh=?");
        QList<QVariantList> claimed;
        for (const QVariantList& row : copies.rows)
            if (db.execute(mark, {row.value(4)}) > 0 || flag == 1) claimed << row;
        copies.rows = claimed;
    }
    tx.commit();
    return labels ? labelLines(copies) : listLines(copies);
}

}  // namespace

db::ResultTable printbytmh(db::Database& db, const QString& first, const QString& last, int flag) {
    return chosenCopies(db, QStringLiteral("b.tmh>=? and b.tmh<=?"), {first, last}, flag);
}

db::ResultTable printbydate(db::Database& db, const QDate& first, const QDate& last, const QString& name, int flag) {
    // The accession date keeps a time of day on some rows: every time of the last day counts.
    QString where = QStringLiteral("b.rkrq>=? and b.rkrq<?");
    QVariantList binds{first.startOfDay(), last.addDays(1).startOfDay()};
    if (name != u"%") {  // "%" is every operator, also copies entered without one
        where += QStringLiteral(" and b.czy like ?");
        binds << name;
    }
    return chosenCopies(db, where, binds, flag);
}

void registerLabelRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("printbytmh"),
                 {{QStringLiteral("tmh1"), QMetaType::QString},
                  {QStringLiteral("tmh2"), QMetaType::QString},
                  {QStringLiteral("flag"), QMetaType::Int}},
                 [](db::Database& db, const db::ProcedureArgs& a) {
                     return printbytmh(db, a.text(QStringLiteral("tmh1")), a.text(QStringLiteral("tmh2")),
                                       a.value(QStringLiteral("flag")).toInt());
                 });
    registry.add(QStringLiteral("printbydate"),
                 {{QStringLiteral("rq1"), QMetaType::QDate},
                  {QStringLiteral("rq2"), QMetaType::QDate},
                  {QStringLiteral("name"), QMetaType::QString},
                  {QStringLiteral("flag"), QMetaType::Int}},
                 [](db::Database& db, const db::ProcedureArgs& a) {
                     return printbydate(db, a.value(QStringLiteral("rq1")).toDate(),
                                        a.value(QStringLiteral("rq2")).toDate(), a.text(QStringLiteral("name")),
                                        a.value(QStringLiteral("flag")).toInt());
                 });
}

}  // namespace folium::labels
