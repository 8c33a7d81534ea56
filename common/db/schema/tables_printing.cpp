#include "common/db/schema/column_builders.h"
#include "common/db/schema/table.h"

namespace folium::db {

namespace {

// Label template: 36 text columns a .. z, a1 .. a10 (three lines for each of
// at most twelve labels across a sheet).
QList<Column> labelTemplateColumns() {
    using namespace col;
    QList<Column> columns;
    for (char c = 'a'; c <= 'z'; ++c) columns << text(QString(QLatin1Char(c)), 100);
    for (int i = 1; i <= 10; ++i) columns << text(QStringLiteral("a%1").arg(i), 100);
    return columns;
}

}  // namespace

QList<TableDef> printingTables() {
    using namespace col;
    QList<TableDef> tables;

    // Book types that the book-definition tool gives copies ("工具书", "新书",
    // or any typed name). Columns 0 to 6 copy the copy's row when the type is
    // saved; the tool writes the row by position, so the order is fixed. One
    // row per barcode, kept so by the tool itself. The row goes with its record
    // and follows its new control number; tmh has no reference: the copy's
    // columns are a snapshot, kept after the copy is weeded.
    tables << TableDef{
        .name = "tsdy",
        .columns = {
            text("tmh", 50),   // 0 barcode
            text("kzh", 50),   // 1 control number of the title
            text("jc", 50),    // 2 volume
            text("cz", 100),   // 3 location
            text("zt", 50),    // 4 copy status
            money("jg"),       // 5 price
            dateTime("rkrq"),  // 6 accession date, as the copy row keeps it
            text("lb", 50),    // 7 book type
            text("czy", 50),   // 8 operator who saved the row
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {{"tmh"}, {"lb"}, {"kzh"}},
        .foreignKeys = {{{"kzh"}, "sm", {"kzh"}, ReferenceAction::Cascade, ReferenceAction::Cascade,
                         "可在图书定义工具中显示并删除"}},
    };

    // Label-sheet layout for spine labels: a single row. The twelve lengths
    // and counts keep the number as typed in the settings dialog (it may
    // carry a decimal point); readers round them to whole millimetres.
    tables << TableDef{
        .name = "bqcs",
        .columns = {
            boolean("dyfx"),  // portrait (true) or landscape
            real("zzkd"),     // paper width, mm
            real("zzcd"),     // paper length, mm
            real("hs"),       // rows of labels per sheet
            real("ls"),       // labels across a row, 1 to 12
            real("hj"),       // gap between rows of labels, mm
            real("jj"),       // gap between labels of a row, mm
            real("dycd"),     // label width, mm
            real("dygd"),     // height of one label line, mm
            real("tp"),       // top margin, mm
            real("bt"),       // bottom margin, mm
            real("lf"),       // left margin, mm
            real("rt"),       // right margin, mm
            text("frnt", 100),   // font name
            boolean("ftbd"),     // bold
            smallInt("ftsz"),    // font size, points
            smallInt("fa"),      // alignment of the class number: 0 left, 1 right, 2 centre
            smallInt("za"),      // alignment of the sequence number
            smallInt("ja"),      // alignment of the volume number
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {},
    };

    // Shape of a row of spine labels; never holds rows.
    tables << TableDef{
        .name = "bqmb",
        .columns = labelTemplateColumns(),
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {},
    };

    // Shape of a row of barcode labels (a barcode between two asterisks in
    // each position); never holds rows.
    tables << TableDef{
        .name = "dymb",
        .columns = {
            text("flh1", 60), text("flh2", 60), text("flh3", 60),
            text("flh4", 60), text("flh5", 60), text("flh6", 60),
            text("zch1", 60), text("zch2", 60), text("zch3", 60),
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {},
    };

    // Work table of the classification statistics: filled by the statistics
    // routine with one row per main class plus an "other" row, read back by
    // position and emptied by the statistics window. Each count's rows carry the
    // key its caller gave, so that counts on several workstations at once keep
    // apart, and their place in the count.
    tables << TableDef{
        .name = "fltj",
        .columns = {
            text("lb", 50),           // 0 class label
            integer("zls"),           // 1 titles
            integer("zcs"),           // 2 copies
            money("je"),              // 3 amount
            decimal("jeb", 9, 4),     // 4 share of the amount, percent
            decimal("kcb", 9, 4),     // 5 share of the copies, percent
            text("caller", 40),       // 6 the counting caller's key
            integer("xh"),            // 7 row 1 … 23 of its count
        },
        .primaryKey = {},
        .uniqueKeys = {},
        .indexes = {},
    };

    return tables;
}

}  // namespace folium::db
