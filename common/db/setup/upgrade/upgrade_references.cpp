#include "common/db/setup/upgrade/upgrade_references.h"

#include "common/db/database.h"
#include "common/db/setup/ddl.h"
#include "common/db/schema/table.h"
#include "common/db/setup/upgrade/upgrade_guards.h"
#include "common/platform/clock.h"

namespace folium::db {

namespace {

// What a row naming no parent row of the table lacks, as the log says it: the
// parent table's display name (its name where it has none).
QString lackOf(const QString& parentTable) {
    const TableDef* parent = findTable(parentTable);
    const QString what = parent && !parent->displayName.isEmpty() ? parent->displayName : parentTable.toLower();
    return QStringLiteral("无对应") + what;
}

// Where the operator puts such a row right, as the log says it after what it lacks
// (empty where no program takes it).
QString whereToPutRight(const QString& table, const QString& parentTable) {
    const QString t = table.toLower(), p = parentTable.toLower();
    if (t == QLatin1String("scxx") && p == QLatin1String("sm")) return QStringLiteral("可在图书剔旧中选出并剔旧");
    if (t == QLatin1String("tsdy") && p == QLatin1String("sm")) return QStringLiteral("可在图书定义工具中显示并删除");
    if (t == QLatin1String("lt")) return QStringLiteral("可在图书流通中还书");
    if (p == QLatin1String("reader")) {
        if (t == QLatin1String("tsxj")) return QStringLiteral("随图书还书或剔旧删除");
        if (t == QLatin1String("tsyj")) return QStringLiteral("随图书剔旧删除");
    }
    if (p == QLatin1String("scxx")) {
        if (t == QLatin1String("tsxj")) return QStringLiteral("随还书或在图书流通启动时删除");
        if (t == QLatin1String("tsyj")) return QStringLiteral("可在图书流通的预约借书中删除");
    }
    if (p == QLatin1String("qkml") && (t == QLatin1String("qkdh") || t == QLatin1String("ddgl")))
        return QStringLiteral("可在报刊管理的报刊订阅中删除");
    if (t == QLatin1String("yelk") && p == QLatin1String("tsdd")) return QStringLiteral("可在图书采购的图书订购中删除");
    return {};
}

// The columns that tell the operator which row it is: its key (or its first index's
// columns where it has none), then the columns that name the parent rows.
QStringList shownColumns(const TableDef& t, const QStringList& naming) {
    QStringList key = t.primaryKey;
    for (const Column& c : t.columns)
        if (c.type == ColumnType::Id) key << c.name;
    if (key.isEmpty() && !t.indexes.isEmpty()) key = t.indexes.first();
    QStringList shown;
    for (const Column& c : t.columns)
        if (key.contains(c.name)) shown << c.name;
    for (const Column& c : t.columns)
        if (naming.contains(c.name) && !shown.contains(c.name)) shown << c.name;
    return shown;
}

// One log row for each row of `table` that `noParent` (a condition on the row, alias
// c) finds.
void logRowsNamingNothing(Database& db, const TableDef& table, const QStringList& naming, const QString& noParent,
                          const QString& lack, const QString& where = {}) {
    const QStringList shown = shownColumns(table, naming);
    QStringList select;
    for (const QString& c : shown) select << QStringLiteral("c.") + quotedPlainName(c);
    const ResultTable rows = db.select(QStringLiteral("select %1 from %2 c where %3 order by %1")
                                           .arg(select.join(QStringLiteral(", ")), quotedPlainName(table.name), noParent));
    const QDateTime now = platform::clock().now();
    for (const QVariantList& row : rows.rows) {
        QStringList parts{table.name};
        for (int i = 0; i < shown.size(); ++i) parts << shown[i] + QLatin1Char('=') + row[i].toString();
        parts << (where.isEmpty() ? lack : lack + QStringLiteral("，") + where);
        // The action and system the log purge keeps.
        db.execute(QStringLiteral("insert into log (czy, rq, sj, cz, xt, bz) values (?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("数据库升级"), now.date(), now.time().toString(QStringLiteral("HH:mm:ss")),
                    QStringLiteral("操作"), QStringLiteral("系统管理"), parts.join(QLatin1Char(' ')).left(500)});
    }
}

void logRowsNamingNothing(Database& db, const TableDef& t, const ForeignKey& k) {
    QStringList naming;
    for (const ForeignKey& each : t.foreignKeys) naming += each.columns;
    QStringList named, matches;
    for (int i = 0; i < k.columns.size(); ++i) {
        const QString c = quotedPlainName(k.columns[i]), p = quotedPlainName(k.parentColumns[i]);
        named << QStringLiteral("c.%1 is not null").arg(c);
        // An id held as text: a line naming its head with leading zeros ("07") is
        // written as the head's id by step 30 (writeLineHeadsAsIds()): it names its head.
        matches << (k.idAsText ? QStringLiteral("cast(p.%1 as varchar(20)) in (c.%2, ltrim(c.%2, '0'))").arg(p, c)
                               : QStringLiteral("p.%1 = c.%2").arg(p, c));
    }
    logRowsNamingNothing(db, t, naming,
                         QStringLiteral("%1 and not exists (select 1 from %2 p where %3)")
                             .arg(named.join(QStringLiteral(" and ")), quotedPlainName(k.parentTable),
                                  matches.join(QStringLiteral(" and "))),
                         lackOf(k.parentTable), whereToPutRight(t.name, k.parentTable));
}

// SQLite: the table made anew from `def` with its references, under the
// connection's references off. Its rows are copied in their order, its generated ids
// go on where they did; the indexes of the description are made, and every other
// index and trigger the table carried (its guards, the text search's, the loans'
// marks, the day summary's) is made again from its own stored text.
void remakeSqliteTable(Database& db, const TableDef& def) {
    const QString table = quotedPlainName(def.name);
    const QString old = quotedPlainName(def.name + QStringLiteral("__v26"));
    QStringList described;
    for (int i = 0; i < def.indexes.size(); ++i) described << QStringLiteral("ix_%1_%2").arg(def.name).arg(i + 1);
    const ResultTable kept = db.select(
        QStringLiteral("select type, name, sql from sqlite_master where type in ('index', 'trigger') and tbl_name = ? "
                       "and sql is not null order by type, name"),
        {def.name.toLower()});
    QStringList again;
    for (const QVariantList& row : kept.rows) {
        const QString type = row[0].toString(), name = row[1].toString();
        db.execute(QStringLiteral("drop %1 %2").arg(type == QLatin1String("trigger") ? QStringLiteral("trigger")
                                                                                     : QStringLiteral("index"),
                                                     quotedPlainName(name)));
        if (!described.contains(name, Qt::CaseInsensitive)) again << row[2].toString();
    }
    // The old table renamed without renaming it in the triggers and views of other
    // tables that read it (the day summary's, the borrowers' view): they read the new
    // table by its name afterwards.
    db.execute(QStringLiteral("pragma legacy_alter_table=on"));
    try {
        db.execute(QStringLiteral("alter table %1 rename to %2").arg(table, old));
    } catch (const DbError&) {
        db.execute(QStringLiteral("pragma legacy_alter_table=off"));
        throw;
    }
    db.execute(QStringLiteral("pragma legacy_alter_table=off"));
    for (const QString& sql : createTableSql(Kind::SQLite, def))
        if (!sql.startsWith(QLatin1String("create trigger"))) db.execute(sql);
    QStringList columns;
    bool generatedIds = false;
    for (const Column& c : def.columns) {
        columns << quotedPlainName(c.name);
        generatedIds = generatedIds || c.type == ColumnType::Id;
    }
    db.execute(QStringLiteral("insert into %1 (%2) select %2 from %3 order by rowid")
                   .arg(table, columns.join(QStringLiteral(", ")), old));
    if (generatedIds) carrySqliteSequence(db, def.name + QStringLiteral("__v26"), def.name);
    db.execute(QStringLiteral("drop table %1").arg(old));
    for (const QString& sql : again) db.execute(sql);
}

// The table's reference number `index` is there already (a database of this version
// brought up to it again keeps what it has).
bool hasReference(Database& db, const TableDef& t, int index) {
    if (t.foreignKeys[index].idAsText)
        return db.scalar(db.kind() == Kind::PostgreSQL
                             ? QStringLiteral("select count(*) from pg_trigger where tgname = ?")
                             : QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and name = ?"),
                         {idAsTextReferenceTrigger(db.kind(), t, index)})
                   .toInt() > 0;
    if (db.kind() == Kind::SQLite)  // a table is made anew with all of them
        return db.scalar(QStringLiteral("select count(*) from pragma_foreign_key_list(?)"), {t.name.toLower()}).toInt() > 0;
    return db.scalar(QStringLiteral("select count(*) from pg_constraint where conname = ? and conrelid = cast(? as regclass)"),
                     {foreignKeyName(t, index), t.name.toLower()})
               .toInt() > 0;
}

}  // namespace

void addReferences(Database& db) {
    Transaction tx(db);
    const QList<TableDef> tables = allTables();
    for (const TableDef& described : tables) {
        QList<int> missing;
        for (int i = 0; i < described.foreignKeys.size(); ++i)
            if (!described.foreignKeys[i].idAsText && !hasReference(db, described, i)) missing << i;
        if (missing.isEmpty()) continue;
        for (int i : missing) logRowsNamingNothing(db, described, described.foreignKeys[i]);
        if (db.kind() == Kind::SQLite) {
            TableDef def = storedPart(db, described);
            def.foreignKeys = described.foreignKeys;
            remakeSqliteTable(db, def);
        } else {
            for (int i : missing)
                db.execute(QStringLiteral("alter table %1 add %2 not valid")
                               .arg(quotedPlainName(described.name), foreignKeySql(described, i)));
        }
    }
    // The book types found by their record (its deletion takes them along).
    db.execute(QStringLiteral("create index if not exists \"ix_tsdy_3\" on \"tsdy\" (\"kzh\")"));

    // The references held as text: their triggers made anew.
    for (const TableDef& described : tables)
        for (int i = 0; i < described.foreignKeys.size(); ++i) {
            if (!described.foreignKeys[i].idAsText) continue;
            if (!hasReference(db, described, i)) logRowsNamingNothing(db, described, described.foreignKeys[i]);
            for (const QString& sql : idAsTextReferenceSql(db.kind(), described, i)) db.execute(sql);
        }
    tx.commit();
}

void checkReferencesAtEachStatement(Database& db) {
    for (const TableDef& described : allTables()) {
        bool defers = false;
        for (const ForeignKey& k : described.foreignKeys) defers = defers || k.deferred;
        if (db.kind() == Kind::SQLite) {
            // The references are part of the table's create table.
            if (!defers && db.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ? "
                                                    "and lower(sql) like '%deferrable%'"),
                                     {described.name.toLower()})
                               .toInt() > 0) {
                TableDef def = storedPart(db, described);
                def.foreignKeys = described.foreignKeys;
                remakeSqliteTable(db, def);
            }
            continue;
        }
        for (int i = 0; i < described.foreignKeys.size(); ++i) {
            const ForeignKey& k = described.foreignKeys[i];
            if (k.idAsText || k.deferred) continue;
            if (db.scalar(QStringLiteral("select count(*) from pg_constraint where conname = ? and "
                                         "conrelid = cast(? as regclass) and condeferrable"),
                          {foreignKeyName(described, i), described.name.toLower()})
                    .toInt() > 0)
                db.execute(QStringLiteral("alter table %1 alter constraint %2 not deferrable")
                               .arg(quotedPlainName(described.name), quotedPlainName(foreignKeyName(described, i))));
        }
    }
}

}  // namespace folium::db
