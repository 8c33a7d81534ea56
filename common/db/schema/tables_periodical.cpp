#include "common/db/schema/column_builders.h"
#include "common/db/schema/table.h"

namespace folium::db {

QList<TableDef> periodicalTables() {
    using namespace col;
    QList<TableDef> tables;

    // Periodicals the library subscribes to (journals and newspapers). The
    // subscription form reads and writes the row by position, so the order
    // is fixed.
    tables << TableDef{
        .name = "qkml",
        .columns = {
            id(),                // 0 periodical id
            text("bkmc", 200),   // 1 name
            text("yfdh", 50),    // 2 postal distribution code
            text("issn", 50),    // 3
            text("fxdz", 200),   // 4 publisher address
            text("wxlx", 20),    // 5 document type: 期刊 / 报纸
            text("fxlb", 20),    // 6 frequency (月　刊, 周　报 ...)
            text("bkjb", 20),    // 7 level
            text("yz", 20),      // 8 language
            money("dj"),         // 9 price per issue
            money("tdf"),        // 10 delivery fee per subscription
            text("bz", 500),     // 11 remark
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {},
        .displayName = "期刊",
    };

    // Subscriptions: one row per subscriber and periodical. Read and written
    // by position, so the order is fixed.
    tables << TableDef{
        .name = "qkdh",
        .columns = {
            id(),                // 0 subscription id
            text("dhhm", 50),    // 1 subscriber number
            text("dhxm", 100),   // 2 subscriber name
            integer("qkbh"),     // 3 periodical id (qkml.id)
            date("dysj"),        // 4 subscription date
            integer("dyqs"),     // 5 issues subscribed
            integer("dysl"),     // 6 copies per issue
            money("je"),         // 7 amount
            text("bz", 500),     // 8 remark
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"qkbh"}},
        // A periodical with subscribers is not deleted.
        .foreignKeys = {{{"qkbh"}, "qkml", {"id"}, ReferenceAction::Refuse, ReferenceAction::Refuse,
                         "可在报刊管理的报刊订阅中删除"}},
    };

    // Issues: expected and arrived copies of each issue of a periodical in a
    // year, with the check-in date and the binding mark. Rows are created by
    // the expected-copies routine with 0 arrived and not bound.
    tables << TableDef{
        .name = "ddgl",
        .columns = {
            required(integer("qkbh")),         // periodical id (qkml.id)
            required(integer("nf")),           // year
            required(integer("qs")),           // issue number within the year
            integer("ydsl"),                   // expected copies
            withDefault(integer("sdsl"), 0),   // arrived copies
            date("ddrq"),                      // date of the last check-in
            text("bz", 500),                   // check-in remark
            withDefault(smallInt("zdbj"), 0),  // bound: 0 no, 1 yes
        },
        .primaryKey = {"qkbh", "nf", "qs"},
        .uniqueKeys = {},
        .indexes = {},
        .foreignKeys = {{{"qkbh"}, "qkml", {"id"}, ReferenceAction::Refuse, ReferenceAction::Refuse,
                         "可在报刊管理的报刊订阅中删除"}},
    };

    return tables;
}

}  // namespace folium::db
