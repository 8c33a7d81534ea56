/*
 * Gathers the table groups into one schema description, built once. It looks up tables, columns
 * and the keys that name a table by case-insensitive name.
 */
#include "common/db/schema/table.h"

namespace folium::db {

QList<TableDef> allTables() {
    QList<TableDef> all;
    for (auto group : {frameTables, catalogueTables, readerTables, circulationTables,
                       printingTables, acquisitionTables, periodicalTables})
        all += group();
    return all;
}

namespace {

const QList<TableDef>& describedTables() {
    // Built on first use and never changed afterwards, so the pointers handed out below stay valid
    // for the whole program.
    static const QList<TableDef> tables = allTables();
    return tables;
}

}  // namespace

const TableDef* findTable(const QString& name) {
    // The first match wins when two names differ only in case.
    for (const TableDef& t : describedTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

const Column* findColumn(const QString& table, const QString& column) {
    if (const TableDef* t = findTable(table))
        for (const Column& c : t->columns)
            if (c.name.compare(column, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QList<NamingReference> referencesTo(const QString& parentTable) {
    QList<NamingReference> found;
    for (const TableDef& t : describedTables())
        for (const ForeignKey& k : t.foreignKeys)
            if (k.parentTable.compare(parentTable, Qt::CaseInsensitive) == 0) found << NamingReference{&t, &k};
    return found;
}

// Real foreign keys come first, then the loose references. The loose ones are flagged so callers
// can tell rows the database does not tie to their parent.
QList<NamingReference> rowsNaming(const QString& parentTable) {
    QList<NamingReference> found = referencesTo(parentTable);
    for (const TableDef& t : describedTables())
        for (const ForeignKey& k : t.looseReferences)
            if (k.parentTable.compare(parentTable, Qt::CaseInsensitive) == 0) found << NamingReference{&t, &k, true};
    return found;
}

}  // namespace folium::db
