/*
 * Defines the upd_qksl routine and registers it under that name with four typed parameters. The
 * routine checks its arguments, then inserts or updates the ddgl row of one periodical, year and
 * issue with its expected copies.
 */
#include "periodical_routines.h"

#include "common/db/guard/procedures.h"

#include <QRegularExpression>

namespace folium::periodicals {

namespace {

db::ResultTable upd_qksl(db::Database& db, const db::ProcedureArgs& args) {
    const QString year = args.text(QStringLiteral("nf")).trimmed();
    // After trimming, the year must be exactly four digits, so "26" or "2026a" is refused before
    // anything is written.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(year).hasMatch())
        throw db::DbError(QStringLiteral("upd_qksl: 年份“%1”不是四位数字").arg(year));
    // Each of the three numeric arguments must be present; a Null one throws before the statement
    // runs.
    for (const char* name : {"qkid", "qs", "ydsl"})
        if (args.isNull(QString::fromLatin1(name)))
            throw db::DbError(QStringLiteral("upd_qksl: 缺少参数 @%1").arg(QString::fromLatin1(name)));
    // One statement on both databases: the row of the key is made or its expected
    // copies replaced, nothing else of it touched.
    db.execute(QStringLiteral("insert into ddgl (qkbh,nf,qs,ydsl,sdsl,zdbj) values (?,?,?,?,0,0) "
                              "on conflict (qkbh,nf,qs) do update set ydsl=excluded.ydsl"),
               {args.value(QStringLiteral("qkid")), year.toInt(), args.value(QStringLiteral("qs")),
                args.value(QStringLiteral("ydsl"))});
    // The routine yields no rows.
    return {};
}

}  // namespace

// The year is declared as text and becomes a number only after the four-digit check has passed.
void registerPeriodicalRoutines(db::ProcedureRegistry& registry) {
    registry.add(QStringLiteral("upd_qksl"),
                 {{QStringLiteral("nf"), QMetaType::QString},
                  {QStringLiteral("qkid"), QMetaType::Int},
                  {QStringLiteral("qs"), QMetaType::Int},
                  {QStringLiteral("ydsl"), QMetaType::Int}},
                 upd_qksl);
}

}  // namespace folium::periodicals
