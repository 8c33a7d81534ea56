/*
 * Turns the money columns of an older database into whole cents and, on SQLite, its date columns
 * into SQLite's own text form, all in one transaction. Each present table's real columns are read
 * first. PostgreSQL alters a numeric money column in place to bigint cents. SQLite may rebuild the
 * table from its stored part, rewrite each money value row by row through centsOf, normalise dates
 * and add the guard triggers.
 */
#include "common/db/setup/upgrade/upgrade_money_dates.h"

#include "common/db/setup/upgrade/upgrade_guards.h"
#include "common/db/setup/setup.h"

#include "common/db/setup/ddl.h"
#include "common/db/schema/table.h"
#include "common/money/money.h"

#include <QSqlQuery>

namespace folium::db {

namespace {

// An amount as the first layout kept it (integer, double or text) in cents.
QVariant centsOf(const QVariant& v) {
    // Null stays null; a whole number counts as whole units, so 12 becomes 1200.
    if (v.isNull()) return v;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return qlonglong(v.toLongLong() * 100);
    case QMetaType::Double: {
        // Nine places: the double's own noise (0.1 + 0.2, 12.344999...) is below them.
        const auto m = Money::parse(QString::number(v.toDouble(), 'f', 9));
        if (m) return m->toDbValue();
        break;
    }
    default: {
        if (const auto m = Money::parse(v.toString())) return m->toDbValue();
        bool ok = false;
        // Text Money::parse refuses, such as exponent notation, is read as a double and printed
        // with nine places before a second parse.
        const double d = v.toString().trimmed().toDouble(&ok);  // "1e3", "-2.7e-17"
        if (ok) {
            if (const auto m = Money::parse(QString::number(d, 'f', 9))) return m->toDbValue();
        }
        break;
    }
    }
    // A value none of the readings accepts stops the step; only its first 40 characters go into
    // the message.
    throw DbError(QStringLiteral("an amount that cannot be read: %1").arg(v.toString().left(40)));
}

struct Existing {
    QStringList names;  // in table order, lower case
    QStringList types;  // declared (SQLite) or data_type (PostgreSQL), lower case
};

Existing existingColumns(Database& db, const QString& table) {
    Existing e;
    if (db.kind() == Kind::SQLite) {
        // pragma table_info takes no bound value; the name is one of our own tables.
        const ResultTable t = db.select(QStringLiteral("select name, type from pragma_table_info(?) order by cid"),
                                        {table.toLower()});
        for (int i = 0; i < t.rowCount(); ++i) {
            e.names << t.row(i).text(0).toLower();
            e.types << t.row(i).text(1).toLower();
        }
    } else {
        const ResultTable t = db.select(
            QStringLiteral("select column_name, data_type from information_schema.columns "
                           "where table_schema = current_schema() and table_name = ? order by ordinal_position"),
            {table.toLower()});
        for (int i = 0; i < t.rowCount(); ++i) {
            e.names << t.row(i).text(0).toLower();
            e.types << t.row(i).text(1).toLower();
        }
    }
    return e;
}

void convertServerTable(Database& db, const TableDef& def, const Existing& e) {
    for (const Column& c : def.columns) {
        if (c.type != ColumnType::Money) continue;
        const int at = int(e.names.indexOf(c.name.toLower()));
        // Only a numeric column is altered, so a second run does not multiply bigint cents by 100
        // again.
        if (at < 0 || e.types[at] != QLatin1String("numeric")) continue;  // absent, or cents already
        // round() of a numeric rounds half away from zero.
        db.execute(QStringLiteral("alter table %1 alter column %2 type bigint using round(%2 * 100)")
                       .arg(quotedPlainName(def.name), quotedPlainName(c.name)));
    }
}

void convertSqliteTable(Database& db, const TableDef& def, const Existing& e) {
    QStringList money, dates;
    bool pending = false;
    for (const Column& c : def.columns) {
        const int at = int(e.names.indexOf(c.name.toLower()));
        if (at < 0) continue;
        if (c.type == ColumnType::Money) {
            money << c.name;
            // pending means some money column is not yet declared bigint; only then are the values
            // rewritten below.
            pending = pending || e.types[at] != QLatin1String("bigint");
        }
        if (c.type == ColumnType::Date || c.type == ColumnType::DateTime) dates << c.name;
    }
    const QString table = quotedPlainName(def.name);
    const bool hasGuards =
        db.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and tbl_name = ? "
                                 "and name like 'tg\\_%' escape '\\'"),
                  {def.name.toLower()}).toLongLong() > 0;
    // A table whose money columns are all bigint and that already has triggers named tg_... is
    // left as it is.
    if (!pending && hasGuards) return;
    if (!pending && money.isEmpty() && dates.isEmpty()) {
        // Nothing to convert: the table only gets the guards a new one has (text lengths).
        for (const QString& sql : sqliteGuardSql(def)) db.execute(sql);
        return;
    }

    QStringList defNames;
    for (const Column& c : def.columns) defNames << c.name.toLower();
    // Only when the stored columns match the description name for name and in order is the table
    // rebuilt by copying one column list; otherwise it keeps its layout and just gets the guards.
    const bool sameLayout = defNames == e.names;
    QStringList guards;
    if (sameLayout) {
        // Rebuilt from the present description: the money columns' declared type and
        // the guards come with it. The old rows are copied, then converted in place.
        const QString old = quotedPlainName(def.name + QStringLiteral("__v1"));
        const ResultTable indexes = db.select(
            QStringLiteral("select name, type from sqlite_master where type in ('index', 'trigger') and tbl_name = ? "
                           "and sql is not null"),
            {def.name.toLower()});
        // Indexes and triggers are dropped before the rename, because the new table creates ones
        // of the same names; SQLite's automatic indexes have no sql and are not listed.
        for (int i = 0; i < indexes.rowCount(); ++i) {
            const QString name = indexes.row(i).text(0);
            const bool trigger = indexes.row(i).text(1) == QLatin1String("trigger");
            if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("unexpected index name: %1").arg(name));
            db.execute(QStringLiteral("drop %1 %2").arg(trigger ? QStringLiteral("trigger") : QStringLiteral("index"),
                                                         quotedPlainName(name)));
        }
        db.execute(QStringLiteral("alter table %1 rename to %2").arg(table, old));
        const QStringList create = createTableSql(Kind::SQLite, def);
        for (const QString& sql : create) {
            // The guard triggers are held back, so the old rows are copied and converted before
            // anything checks them.
            if (sql.startsWith(QLatin1String("create trigger"))) guards << sql;
            else db.execute(sql);
        }
        QStringList cols;
        for (const QString& n : defNames) cols << quotedPlainName(n);
        db.execute(QStringLiteral("insert into %1 (%2) select %2 from %3 order by rowid")
                       .arg(table, cols.join(QStringLiteral(", ")), old));
        bool generatedIds = false;
        for (const Column& c : def.columns) generatedIds = generatedIds || c.type == ColumnType::Id;
        // With a generated id column the new table's counter goes on from the old one's.
        if (generatedIds) carrySqliteSequence(db, def.name + QStringLiteral("__v1"), def.name);
        db.execute(QStringLiteral("drop table %1").arg(old));
    } else {
        guards = sqliteGuardSql(def);
    }

    // Every row is read with its rowid and written back through one prepared update that binds
    // each money column's cents and then the rowid: a stored 12.5 becomes 1250.
    if (pending && !money.isEmpty()) {
        QStringList select, set;
        for (const QString& m : money) {
            select << quotedPlainName(m);
            set << quotedPlainName(m) + QStringLiteral(" = ?");
        }
        const ResultTable rows = db.select(
            QStringLiteral("select rowid, %1 from %2").arg(select.join(QStringLiteral(", ")), table));
        QSqlQuery update = db.prepare(
            QStringLiteral("update %1 set %2 where rowid = ?").arg(table, set.join(QStringLiteral(", "))));
        for (const QVariantList& row : rows.rows) {
            QVariantList binds;
            for (int k = 0; k < money.size(); ++k) binds << centsOf(row[k + 1]);
            binds << row[0];
            Database::bind(update, binds);
            db.run(update);
        }
    }
    for (const QString& d : dates) {
        const Column* c = nullptr;
        for (const Column& x : def.columns)
            if (x.name.compare(d, Qt::CaseInsensitive) == 0) c = &x;
        // Only values that date() or datetime() can read but that differ from its result are
        // rewritten; text neither can read stays as it is.
        const QString fn = c->type == ColumnType::Date ? QStringLiteral("date") : QStringLiteral("datetime");
        db.execute(QStringLiteral("update %1 set %2 = %3(%2) where %2 is not %3(%2) and %3(%2) is not null")
                       .arg(table, quotedPlainName(d), fn));
        // An empty text was no date either: the column holds none.
        db.execute(QStringLiteral("update %1 set %2 = null where %2 = ''").arg(table, quotedPlainName(d)));
    }
    // A table that had guards keeps them; the collected ones run only where there were none.
    if (!hasGuards)
        for (const QString& sql : guards) db.execute(sql);
}

}  // namespace

void convertMoneyAndDates(Database& db) {
    Transaction tx(db);
    for (const TableDef& def : allTables()) {
        if (!db.tableExists(def.name)) continue;
        const Existing e = existingColumns(db, def.name);
        // SQLite works from the stored part, leaving columns later steps add to those steps.
        if (db.kind() == Kind::SQLite) convertSqliteTable(db, storedPart(db, def), e);
        else convertServerTable(db, def, e);
    }
    // The info table is converted after the described tables, from its full description rather
    // than a stored part.
    if (db.kind() == Kind::SQLite && db.tableExists(infoTable().name))
        convertSqliteTable(db, infoTable(), existingColumns(db, infoTable().name));
    tx.commit();
}

}  // namespace folium::db
