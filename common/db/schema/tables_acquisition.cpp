#include "common/db/schema/column_builders.h"
#include "common/db/schema/table.h"

namespace folium::db {

QList<TableDef> acquisitionTables() {
    using namespace col;
    QList<TableDef> tables;

    // Order heads: one row per book order (batch, order number, supplier,
    // dates, buyer). The operator names an order by batch and order number.
    tables << TableDef{
        .name = "tsdd",
        .columns = {
            text("ph", 50),     // batch number
            text("ddbh", 50),   // order number
            text("gys", 200),   // supplier
            text("lxr", 50),    // contact
            text("dh", 50),     // phone
            date("dgrq"),       // order date
            date("dhrq"),       // arrival date
            text("cgy", 50),    // buyer: operator who created the order
            id(),               // order id
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"ph", "ddbh"}},
        .displayName = "订单",
    };

    // Order lines: one row per ordered title. ddph holds the id of the line's
    // order head as decimal text, a reference kept by triggers (ForeignKey::idAsText).
    // yssl counts the copies accepted so far and starts at 0, since acceptance
    // adds to it.
    tables << TableDef{
        .name = "yelk",
        .columns = {
            text("ddph", 20),                          // id of the order head, as text
            text("sm", 500),                           // title
            text("zzmc", 500),                         // author
            text("isbn", 50),
            text("cbs", 200),                          // publisher
            text("wxlx", 100),                         // document type
            text("yz", 50),                            // language
            money("jg"),                               // unit price
            integer("sl"),                             // quantity ordered
            money("je"),                               // amount
            withDefault(integer("yssl"), 0),           // quantity accepted so far
            id(),                                      // line id
            text("dgy", 50),                           // buyer of the line
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"ddph"}},
        .foreignKeys = {{.columns = {"ddph"}, .parentTable = "tsdd", .parentColumns = {"id"},
                         .putRight = "可在图书采购的图书订购中删除", .idAsText = true,
                         .rowsWord = "order lines", .parentWord = "order head"}},
    };

    return tables;
}

}  // namespace folium::db
