/*
 * Holds the exchange table's 24 column names in one list and builds the table definition from it,
 * so the header's position constants and a newly made file share one column order.
 */
#include "exchange_table.h"

#include "common/db/schema/column_builders.h"

namespace folium::exchange {

const QStringList& transferColumns() {
    // Built once on first call; the returned reference stays valid for the program's life.
    static const QStringList columns = {
        QStringLiteral("sm"),  QStringLiteral("zzmc"),  QStringLiteral("isbn"), QStringLiteral("cbd"),
        QStringLiteral("cbs"), QStringLiteral("cbn"),   QStringLiteral("bc"),   QStringLiteral("csm"),
        QStringLiteral("cszz"), QStringLiteral("flh"),  QStringLiteral("zch"),  QStringLiteral("fzqfh"),
        QStringLiteral("zzm"), QStringLiteral("lx"),    QStringLiteral("kb"),   QStringLiteral("yz"),
        QStringLiteral("jg"),  QStringLiteral("ym"),    QStringLiteral("fz"),   QStringLiteral("fj"),
        QStringLiteral("ztc"), QStringLiteral("czy"),   QStringLiteral("bmrq"), QStringLiteral("marc"),
    };
    return columns;
}

db::TableDef exchangeTableDef() {
    using namespace db::col;
    QList<db::Column> columns;
    // Only bmrq becomes a date column; every other transfer column is long text.
    for (const QString& name : transferColumns())
        columns << (name == QLatin1String("bmrq") ? date(name) : longText(name));
    // id comes after the 24 transfer columns, so index-based reads never reach it.
    columns << id();
    // No primary or unique key is declared; sm alone is indexed.
    return db::TableDef{
        .name = QStringLiteral("tsm"),
        .columns = columns,
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{QStringLiteral("sm")}},
    };
}

}  // namespace folium::exchange
