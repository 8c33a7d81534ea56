#include "common/db/schema/column_builders.h"
#include "common/db/schema/table.h"

namespace folium::db {

QList<TableDef> readerTables() {
    using namespace col;
    QList<TableDef> tables;

    // Readers, one row per reader card. The reader editor, the circulation
    // desks' pickers and the card form bind their controls by column position,
    // so the order below is fixed. The card number is the key and is compared
    // as text (leading zeros count). qkje holds the reader's arrears, kept by
    // the fines form; zp holds the photograph as the bytes of a picture file
    // (Null when the reader has none).
    tables << TableDef{
        .name = "reader",
        .columns = {
            required(text("dzzh", 50)),          // 0 card number
            text("pass", 50),                    // 1 the reader's own password
            text("dzxm", 100),                   // 2 name
            withDefault(money("qkje"), 0),       // 3 arrears
            text("dzyj", 100),                   // 4 e-mail
            text("dh", 50),                      // 5 phone
            text("dz", 200),                     // 6 postal address
            text("bz", 500),                     // 7 remark
            text("zt", 20),                      // 8 card status: 有效, 挂失, 停用, 注销
            text("sex", 10),                     // 9 男 / 女
            text("dzdw", 100),                   // 10 reader unit (para.dzdw list)
            text("szg", 50),                     // 11 library
            text("dzlx", 50),                    // 12 reader type (para.dzlx list)
            date("csrq"),                        // 13 birth date
            date("bzrq"),                        // 14 card start date
            date("yxq"),                         // 15 card expiry date
            binary("zp"),                        // 16 photograph
        },
        .primaryKey = {"dzzh"},
        .uniqueKeys = {},
        .indexes = {{"dzdw"}, {"dzlx"}, {"bzrq"}, {"dzxm"}, {"dzzh", "dzlx"}},
        .displayName = "读者",
    };

    // Reader cards issued again: a copy of the card's reader columns taken
    // when a card is re-issued; read by the re-issue report. A card may be
    // listed more than once. No reference: the list stays after the card is gone.
    tables << TableDef{
        .name = "dzbz",
        .columns = {
            text("dzzh", 50),   // card number
            text("dzxm", 100),  // reader name
            text("sex", 10),
            text("dzlx", 50),   // reader type
            date("yxq"),        // card expiry date
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"dzzh"}},
    };

    return tables;
}

}  // namespace folium::db
