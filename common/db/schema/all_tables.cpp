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

}  // namespace folium::db
