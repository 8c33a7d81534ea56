// Writes the references the table descriptions declare (allTables()) for the write
// check (scripts/check-writes.py), which judges an insert into a table that names
// another's rows by how its parent row is known to be there. One line a reference:
//
//   <table> TAB <parent table> TAB <columns> TAB <the parent's columns>
//
// columns comma-separated, in lower case; lines starting with # are remarks.
//
//   schema_references <file>    (the file made whole or not at all)
#include "common/db/schema/table.h"
#include "common/platform/output_file.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace folium;
    if (argc != 2) {
        std::fputs("usage: schema_references <file>\n", stderr);
        return 2;
    }
    QByteArray text = "# table\tparent table\tcolumns\tparent's columns: the references of the table descriptions\n";
    for (const db::TableDef& t : db::allTables())
        for (const db::ForeignKey& k : t.foreignKeys)
            text += QStringList{t.name, k.parentTable, k.columns.join(QLatin1Char(',')), k.parentColumns.join(QLatin1Char(','))}
                        .join(QLatin1Char('\t'))
                        .toLower()
                        .toUtf8() +
                    '\n';
    try {
        platform::OutputFile out(QString::fromLocal8Bit(argv[1]));
        out.write(text);
        out.commit();
    } catch (const platform::OutputError& e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
