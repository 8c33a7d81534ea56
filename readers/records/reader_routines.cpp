#include "reader_routines.h"

#include "common/db/procedures.h"

namespace folium::readers {

namespace {

db::ResultTable sel_dzqd(db::Database& db, const db::ProcedureArgs& args) {
    const bool byType = args.value(QStringLiteral("flag")).toInt() == 1;
    const QString sql = byType
        ? QStringLiteral("select dzzh,dzxm,sex,dzdw,yxq,bzrq from reader where dzlx=? order by dzzh")
        : QStringLiteral("select dzzh,dzxm,sex,dzlx,yxq,bzrq from reader where dzdw=? order by dzzh");
    return db.select(sql, {args.text(QStringLiteral("name"))});
}

}  // namespace

void registerReaderRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("sel_dzqd"),
                 {{QStringLiteral("name"), QMetaType::QString}, {QStringLiteral("flag"), QMetaType::Int}}, sel_dzqd);
}

}  // namespace folium::readers
