/*
 * Reads and writes the name/value rows of folium_info. Lookups go through infoValues() or
 * infoValue(): on a session where db.catalogueOnly() holds, catalogueSafeInfoRows() first confirms
 * from the system catalogue that the table is the plain one the set-up made, then reads all its
 * rows, and the asked names are picked from those. Other sessions ask for just the named rows.
 * Writes update a row and insert one when none changed; the schema version and the library name
 * are thin wrappers over these.
 */
#include "info_rows.h"

#include "common/db/database.h"

namespace folium::db {

namespace {

// Whether public.folium_info is what the set-up made it: an ordinary table with
// no child tables, no rule and no row policy, its columns name and value of the
// system's text types. Reading such a table runs nothing its owner wrote.
constexpr char kPlainInfoTable[] =
    "select count(*) from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid operator(pg_catalog.=) c.relnamespace "
    "where n.nspname operator(pg_catalog.=) 'public' and c.relname operator(pg_catalog.=) 'folium_info' "
    "and c.relkind operator(pg_catalog.=) 'r' and not c.relhassubclass and not c.relhasrules and not c.relrowsecurity "
    "and (select count(*) from pg_catalog.pg_attribute a where a.attrelid operator(pg_catalog.=) c.oid "
    "  and a.attname operator(pg_catalog.=) any (array['name', 'value']::pg_catalog.name[]) and not a.attisdropped "
    "  and a.atttypid operator(pg_catalog.=) any (array['pg_catalog.text', 'pg_catalog.varchar']::pg_catalog.regtype[])) "
    "  operator(pg_catalog.=) 2";

QHash<QString, QString> catalogueSafeInfoRows(Database& db) {
    // A count of exactly 1 means the one public.folium_info passes every test (plain table, no
    // child tables, rules or row policy, both columns of text type); 0 means missing or altered,
    // and nothing is read from it.
    if (db.scalar(QString::fromLatin1(kPlainInfoTable)).toInt() != 1)
        throw DbError(QStringLiteral("数据库[%1]的系统设置表(folium_info)已被改动，不是本系统建立的普通数据表："
                                     "数据库服务器的管理员账号不读取它。请检查数据库。")
                          .arg(db.connectionString().database));
    QHash<QString, QString> out;
    // "only" keeps child tables out, and both columns are cast to text.
    const ResultTable rows = db.select(QStringLiteral(
        "select cast(name as pg_catalog.text), cast(value as pg_catalog.text) from only public.folium_info"));
    for (const QVariantList& row : rows.rows) out.insert(row.value(0).toString(), row.value(1).toString());
    return out;
}

}  // namespace

QHash<QString, QString> infoValues(Database& db, const QStringList& names) {
    QHash<QString, QString> out;
    // Names not in the table are simply left out of the result.
    if (db.catalogueOnly()) {
        const QHash<QString, QString> all = catalogueSafeInfoRows(db);
        for (const QString& name : names)
            if (all.contains(name)) out.insert(name, all.value(name));
        return out;
    }
    // One placeholder per name: {"a", "b"} gives "in (?,?)" with binds a, b.
    QStringList marks;
    QVariantList binds;
    for (const QString& name : names) {
        marks << QStringLiteral("?");
        binds << name;
    }
    const ResultTable rows =
        db.select(QStringLiteral("select name, value from folium_info where name in (%1)").arg(marks.join(QLatin1Char(','))), binds);
    for (const QVariantList& row : rows.rows) out.insert(row.value(0).toString(), row.value(1).toString());
    return out;
}

QVariant infoValue(Database& db, const QString& name) {
    if (db.catalogueOnly()) {
        const QHash<QString, QString> values = infoValues(db, {name});
        // A name with no row gives a null QVariant.
        return values.contains(name) ? QVariant(values.value(name)) : QVariant();
    }
    return db.scalar(QStringLiteral("select value from folium_info where name=?"), {name});
}

void setInfoValue(Database& db, const QString& name, const QString& value) {
    // Update first; when it changed no row, the row is inserted.
    if (db.execute(QStringLiteral("update folium_info set value=? where name=?"), {value, name}) == 0)
        db.execute(QStringLiteral("insert into folium_info (name, value) values (?, ?)"), {name, value});
}

int storedSchemaVersion(Database& db) {
    bool ok = false;
    const int version = infoValue(db, QStringLiteral("schema_version")).toString().toInt(&ok);
    // A missing row or a value such as "v2" fails toInt, giving 0.
    return ok ? version : 0;
}

void setStoredSchemaVersion(Database& db, int version) {
    setInfoValue(db, QStringLiteral("schema_version"), QString::number(version));
}

QString libraryName(Database& db) {
    // A database without folium_info gives an empty name instead of a failing query.
    if (!db.tableExists(QString::fromLatin1(kInfoTable))) return {};
    return infoValue(db, QStringLiteral("library_name")).toString();
}

void setLibraryName(Database& db, const QString& name) {
    setInfoValue(db, QStringLiteral("library_name"), name);
}

}  // namespace folium::db
