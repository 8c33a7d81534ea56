/*
 * Registers two named routines with a ProcedureRegistry, each turning its typed arguments into one
 * select on table reader. It also builds card print rows for a re-issue list. sel_dzqd and sel_dzz
 * choose their query by the flag argument. CardRows takes each re-issue row's own fields and reads
 * only unit and photo from reader.
 */
#include "reader_routines.h"

#include "common/db/database.h"
#include "common/db/guard/procedures.h"

namespace folium::readers {

namespace {

db::ResultTable sel_dzqd(db::Database& db, const db::ProcedureArgs& args) {
    // Every flag but 1, including 0 and unexpected values, takes the unit query.
    const bool byType = args.value(QStringLiteral("flag")).toInt() == 1;
    const QString sql = byType
        ? QStringLiteral("select dzzh,dzxm,sex,dzdw,yxq,bzrq from reader where dzlx=? order by dzzh")
        : QStringLiteral("select dzzh,dzxm,sex,dzlx,yxq,bzrq from reader where dzdw=? order by dzzh");
    return db.select(sql, {args.text(QStringLiteral("name"))});
}

// The column order is shared by all sel_dzz queries and CardRows, which splits it on commas for
// its header.
const QString kCardColumns = QStringLiteral("dzzh,dzxm,sex,dzlx,dzdw,yxq,zp");

db::ResultTable sel_dzz(db::Database& db, const db::ProcedureArgs& args) {
    const QString name = args.text(QStringLiteral("name"));
    // Flag 0 selects by unit and 1 by type. Any other value takes the inclusive text range from
    // name to endno, so "000010" to "000020" includes "000015".
    switch (args.value(QStringLiteral("flag")).toInt()) {
    case 0:
        return db.select(QStringLiteral("select %1 from reader where dzdw=? order by dzzh").arg(kCardColumns), {name});
    case 1:
        return db.select(QStringLiteral("select %1 from reader where dzlx=? order by dzzh").arg(kCardColumns), {name});
    default:
        return db.select(QStringLiteral("select %1 from reader where dzzh>=? and dzzh<=? order by dzzh").arg(kCardColumns),
                         {name, args.text(QStringLiteral("endno"))});
    }
}

}  // namespace

db::ResultTable CardRows(db::Database& db, const QList<ReissueRow>& rows) {
    db::ResultTable out;
    out.columns = kCardColumns.split(QLatin1Char(','));
    for (const ReissueRow& r : rows) {
        const db::ResultTable current =
            db.select(QStringLiteral("select dzdw,zp from reader where dzzh=?"), {r.dzzh});
        // A card number no longer found in reader still yields its row, with a null unit and
        // photo.
        const QVariant unit = current.rows.isEmpty() ? QVariant() : current.rows[0].value(0);
        const QVariant photo = current.rows.isEmpty() ? QVariant() : current.rows[0].value(1);
        // An invalid yxq is written as null rather than an invalid date.
        out.rows << QVariantList{r.dzzh, r.dzxm, r.sex, r.dzlx, unit, r.yxq.isValid() ? QVariant(r.yxq) : QVariant(),
                                 photo};
    }
    return out;
}

void registerReaderRoutines(db::ProcedureRegistry& registry) {
    // Each routine is added with its parameter names and types in the order listed here.
    registry.add(QStringLiteral("sel_dzqd"),
                 {{QStringLiteral("name"), QMetaType::QString}, {QStringLiteral("flag"), QMetaType::Int}}, sel_dzqd);
    registry.add(QStringLiteral("sel_dzz"),
                 {{QStringLiteral("flag"), QMetaType::Int}, {QStringLiteral("name"), QMetaType::QString},
                  {QStringLiteral("endno"), QMetaType::QString}},
                 sel_dzz);
}

}  // namespace folium::readers
