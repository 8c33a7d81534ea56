#include "common/db/schema/table.h"

namespace folium::db {

QList<TableDef> allTables() {
    QList<TableDef> all;
    for (auto group : {frameTables, catalogueTables, readerTables, circulationTables,
                       printingTables, acquisitionTables, periodicalTables})
        all += group();
    return all;
}

const TableDef* findTable(const QString& name) {
    static const QList<TableDef> tables = allTables();
    for (const TableDef& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const Column* findColumn(const QString& table, const QString& column) {
    if (const TableDef* t = findTable(table))
        for (const Column& c : t->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

}  // namespace folium::db
