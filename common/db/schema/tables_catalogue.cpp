#include "common/db/schema/column_builders.h"
#include "common/db/schema/table.h"

namespace folium::db {

namespace {

// The columns of a bibliographic record, in the order both the catalogue and
// the copy-cataloguing pool keep them: the first seven are read by position,
// and a saved record is copied into a pool-shaped row column by column.
QList<Column> recordColumns(bool keyed) {
    using namespace col;
    return {
        keyed ? required(text("kzh", 20)) : text("kzh", 20),  // 0 control number (001)
        text("sm", 500),                     // 1 title (200$a)
        text("zzmc", 500),                   // 2 author (200$f)
        text("isbn", 50),                    // 3 ISBN (010$a)
        text("cbd", 100),                    // 4 place of publication (210$a)
        text("cbs", 200),                    // 5 publisher (210$c)
        text("cbn", 50),                     // 6 date of publication (210$d)
        text("bc", 100),                     // 7 edition (205$a)
        text("csm", 500),                    // 8 series title (225$a)
        text("cszz", 500),                   // 9 series author (225$f)
        text("flh", 50),                     // 10 class number (690$a)
        text("zch", 20),                     // 11 call-number sequence number, 0 = none
        text("fzqfh", 50),                   // 12 auxiliary distinguishing mark
        text("zzm", 50),                     // 13 author number
        text("lx", 100),                     // 14 document type (215$c)
        text("kb", 50),                      // 15 size (215$d)
        text("yz", 50),                      // 16 language code (101$a)
        money("jg"),                         // 17 price (010$d)
        text("ym", 100),                     // 18 pages (215$a)
        longText("fz"),                      // 19 note (330$a)
        text("fj", 200),                     // 20 accompanying material (215$e)
        text("ztc", 500),                    // 21 subject words
        text("czy", 50),                     // 22 cataloguer
        date("bmrq"),                        // 23 cataloguing date (801$c)
        longText("marc"),                    // 24 the record as ISO 2709 text
        withDefault(integer("bkcnt"), 0),    // 25 copies entered with the record
    };
}

}  // namespace

QList<TableDef> catalogueTables() {
    using namespace col;
    QList<TableDef> tables;

    // Bibliographic records of the catalogue, one per title, keyed by the
    // control number.
    tables << TableDef{
        .name = "sm",
        .columns = recordColumns(true),
        .primaryKey = {"kzh"},
        .uniqueKeys = {},
        .indexes = {{"isbn"}, {"sm"}, {"zzmc"}, {"flh"}, {"bmrq"}, {"kzh", "flh"}},
        .displayName = "书目",
    };

    // Copy-cataloguing pool: records fetched from Z39.50 servers, MARC files
    // and imports, waiting to be catalogued. Same columns as sm, then its own id.
    {
        QList<Column> columns = recordColumns(false);
        columns << id();
        tables << TableDef{
            .name = "tsm",
            .columns = columns,
            .primaryKey = {},
            .uniqueKeys = {},
            .indexes = {{"isbn"}, {"sm"}, {"kzh"}},
        };
    }

    // Copies: one row per physical copy, identified by its barcode.
    tables << TableDef{
        .name = "scxx",
        .columns = {
            text("kzh", 20),                  // control number of the copy's record
            required(text("tmh", 50)),        // barcode
            text("jc", 50),                   // volume
            text("cz", 100),                  // holding location
            money("jg"),                      // unit price
            money("tj"),                      // set price
            text("czy", 50),                  // operator who added the copy
            dateTime("rkrq"),                 // accession date
            // status: 馆藏, 借出, 损坏, 丢失 ...; a copy lent or lost meanwhile is neither
            // renumbered nor changed from a grid that still shows it on the shelf
            comparedOnUpdate(text("zt", 20)),
            withDefault(integer("dybj"), 0),  // 1 once the spine label is printed
        },
        .primaryKey = {"tmh"},
        .uniqueKeys = {},
        .indexes = {{"kzh"}, {"rkrq"}, {"zt"}, {"tmh", "kzh"}, {"kzh", "tmh"}},
        // A record with copies is not deleted; a new control number carries its copies.
        .foreignKeys = {{{"kzh"}, "sm", {"kzh"}, ReferenceAction::Cascade, ReferenceAction::Refuse,
                         "可在图书剔旧中选出并剔旧"}},
        .displayName = "图书",
    };

    // General auxiliary table of the classification: categories (-0, -1 ...)
    // and their auxiliary numbers. Seeded and only read.
    tables << TableDef{
        .name = "zlffb",
        .columns = {
            text("lb", 20),     // category code
            text("lbsm", 200),  // category description
            text("mx", 20),     // auxiliary number
            text("mxsm", 200),  // auxiliary number description
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"lb"}},
    };

    // Classification schedule in three levels: a row with jbsm is a main
    // class, with ejsm a second-level class under jb, with mxsm a detailed
    // class under jb and ej. The id orders the entries.
    tables << TableDef{
        .name = "fzfl",
        .columns = {
            text("jb", 10),      // main-class code
            text("jbsm", 200),   // main-class description
            text("ej", 20),      // second-level class number
            text("ejsm", 200),   // second-level description
            text("mx", 50),      // detailed class number
            text("mxsm", 500),   // detailed description
            id(),
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"jb"}, {"ej"}, {"mx"}},
    };

    // Author numbers and pinyin, one row per Chinese character. The id keeps
    // the list in the order the rows were entered.
    tables << TableDef{
        .name = "zzhm",
        .columns = {
            text("hz", 10),   // the character
            text("zzm", 20),  // its author number
            text("py", 50),   // its pinyin
            id(),
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"hz"}},
    };

    // Weeded copies: the copy row as it was when weeded, then the day and the
    // operator. Rows are written by position, so the order is fixed. No reference:
    // the row stays after its copy and its record are gone, still naming the record,
    // whose control number is therefore never given to another.
    tables << TableDef{
        .name = "tscc",
        .columns = {
            text("tmh", 50),     // 0 barcode
            text("kzh", 20),     // 1 control number
            text("jc", 50),      // 2 volume
            text("cz", 100),     // 3 location
            text("zt", 20),      // 4 status when weeded
            money("jg"),         // 5 unit price
            text("czy", 50),     // 6 operator who had added the copy
            dateTime("rkrq"),    // 7 accession date
            date("tjrq"),        // 8 weeding date
            text("tjczy", 50),   // 9 weeding operator
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"tmh"}, {"kzh"}},
        .looseReferences = {{{"kzh"}, "sm", {"kzh"}}},
    };

    return tables;
}

}  // namespace folium::db
