#include "common/db/schema/column_builders.h"
#include "common/db/schema/table.h"

namespace folium::db {

QList<TableDef> circulationTables() {
    using namespace col;
    QList<TableDef> tables;

    // Current loans: one row per copy on loan, written at a loan and at each
    // renewal, deleted at a return. The barcode is deliberately not a unique
    // key: the circulation program clears any barcode found with two rows when
    // it starts, and a second row must not make a loan fail at the desk.
    tables << TableDef{
        .name = "lt",
        .columns = {
            text("tmh", 50),   // barcode of the copy
            text("dzzh", 50),  // borrower's card number
            date("jcrq"),      // loan date (or date of the last renewal)
            date("yhrq"),      // due date
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"tmh"}, {"dzzh"}},
        .foreignKeys = {{{"tmh"}, "scxx", {"tmh"}, ReferenceAction::Cascade, ReferenceAction::Refuse,
                         "可在图书流通中还书"},
                        {{"dzzh"}, "reader", {"dzzh"}, ReferenceAction::Cascade, ReferenceAction::Refuse,
                         "可在图书流通中还书"}},
    };

    // Renewal counters: renewals made on the current loan of a copy by a
    // reader; created at the first renewal, deleted when the copy comes back.
    tables << TableDef{
        .name = "tsxj",
        .columns = {
            required(text("dzzh", 50)),  // card number
            required(text("tmh", 50)),   // barcode
            integer("cnt"),              // renewals so far
        },
        .primaryKey = {"dzzh", "tmh"},
        .uniqueKeys = {},
        .indexes = {{"tmh"}},
        .foreignKeys = {{{"tmh"}, "scxx", {"tmh"}, ReferenceAction::Cascade, ReferenceAction::Refuse,
                         "随还书或在图书流通启动时删除"},
                        {{"dzzh"}, "reader", {"dzzh"}, ReferenceAction::Cascade, ReferenceAction::Refuse,
                         "随图书还书或剔旧删除"}},
    };

    // Reservations of copies by readers. For one barcode the row with the
    // lowest id is the first reserver; rows whose expiry date has passed are
    // cleared when the circulation program starts.
    tables << TableDef{
        .name = "tsyj",
        .columns = {
            id(),
            text("dzzh", 50),  // reserving reader's card number
            text("tmh", 50),   // reserved copy's barcode
            text("tm", 500),   // title when the reservation was made
            text("ssh", 200),  // call number: class / sequence / volume
            date("yyrq"),      // reservation date
            date("sxrq"),      // expiry date of the reservation
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"dzzh"}, {"tmh"}, {"sxrq"}},
        .foreignKeys = {{{"tmh"}, "scxx", {"tmh"}, ReferenceAction::Cascade, ReferenceAction::Refuse,
                         "可在图书流通的预约借书中删除"},
                        {{"dzzh"}, "reader", {"dzzh"}, ReferenceAction::Cascade, ReferenceAction::Refuse,
                         "随图书剔旧删除"}},
    };

    // Fines: one row per charge for a copy returned late, damaged or lost.
    // Administration lists the table by column position, so the order is
    // fixed. qkje is what is still owed from the row (0 once settled). No reference:
    // a paid fine stays after its reader is deleted (an unpaid one keeps the reader
    // by the deletion's own check).
    tables << TableDef{
        .name = "fk",
        .columns = {
            id(),              // 0
            text("tmh", 50),   // 1 barcode
            text("dzzh", 50),  // 2 card number
            text("fklb", 50),  // 3 category: 图书超期, 图书损坏, 图书丢失
            money("fkje"),     // 4 amount charged
            date("fkrq"),      // 5 day of the charge
            money("qkje"),     // 6 still owed
            date("jkrq"),      // 7 payment date
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"dzzh"}, {"fkrq"}},
    };

    // Loan history: finished loans. The programs only read and purge it;
    // administration lists it by column position. No reference: the history stays
    // after its copy and its reader are gone.
    tables << TableDef{
        .name = "ltjl",
        .columns = {
            id(),              // 0
            text("tmh", 50),   // 1 barcode
            text("dzzh", 50),  // 2 card number
            date("jsrq"),      // 3 loan date
            date("hsrq"),      // 4 return date
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"tmh"}, {"jsrq"}, {"hsrq"}, {"dzzh"}},
    };

    return tables;
}

}  // namespace folium::db
