#include "common/db/text_search.h"

#include "common/db/database.h"
#include "common/db/savepoint.h"

namespace folium::db {

namespace {

QString checkedName(const QString& name) {
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("text search: not a plain SQL name: %1").arg(name));
    return name.toLower();
}

const TextSearchTable* findSearchTable(const QString& table, const QString& column) {
    for (const TextSearchTable& t : textSearchTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0 && t.columns.contains(column.toLower()))
            return &t;
    return nullptr;
}

QString joined(const QStringList& names, const QString& prefix = {}) {
    QStringList out;
    for (const QString& n : names) out << prefix + n;
    return out.join(QStringLiteral(", "));
}

void createPostgres(Database& db) {
    // A trusted extension: the database's owner may create it.
    if (tryInSavepoint(db, [&] { db.execute(QStringLiteral("create extension if not exists pg_trgm")); }))
        return;
    for (const TextSearchTable& t : textSearchTables())
        for (const QString& c : t.columns)
            db.execute(QStringLiteral("create index if not exists ix_%1_%2_trgm on %1 using gin (%2 gin_trgm_ops)")
                           .arg(t.table, c));
}

void createSqlite(Database& db) {
    for (const TextSearchTable& t : textSearchTables()) {
        const QString fts = t.table + QStringLiteral("_trgm");
        const QString doc = fts + QStringLiteral("_doc");
        QStringList docColumns;
        for (const QString& c : t.columns) docColumns << c + QStringLiteral(" text");
        // The copy keeps a rowid of its own: the table's rowid may change (vacuum), its key does not.
        db.execute(QStringLiteral("create table %1 (doc integer primary key, ref not null unique, %2)")
                       .arg(doc, docColumns.join(QStringLiteral(", "))));
        db.execute(QStringLiteral("create virtual table %1 using fts5(%2, content='%3', content_rowid='doc', "
                                  "tokenize='trigram')")
                       .arg(fts, joined(t.columns), doc));
        const QString add = QStringLiteral("insert into %1 (rowid, %2) values (new.doc, %3);")
                                .arg(fts, joined(t.columns), joined(t.columns, QStringLiteral("new.")));
        const QString remove = QStringLiteral("insert into %1 (%1, rowid, %2) values ('delete', old.doc, %3);")
                                   .arg(fts, joined(t.columns), joined(t.columns, QStringLiteral("old.")));
        db.execute(QStringLiteral("create trigger %1_ai after insert on %1 begin %2 end").arg(doc, add));
        db.execute(QStringLiteral("create trigger %1_ad after delete on %1 begin %2 end").arg(doc, remove));
        db.execute(QStringLiteral("create trigger %1_au after update on %1 begin %2 %3 end").arg(doc, remove, add));

        QStringList sets;
        for (const QString& c : t.columns) sets << QStringLiteral("%1 = new.%1").arg(c);
        const QString copy = QStringLiteral("insert into %1 (ref, %2) values (new.%3, %4);")
                                 .arg(doc, joined(t.columns), t.key, joined(t.columns, QStringLiteral("new.")));
        // A row put in place of another (insert or replace) first drops the other's copy.
        db.execute(QStringLiteral("create trigger %1_ai after insert on %2 begin "
                                  "delete from %3 where ref = new.%4; %5 end")
                       .arg(fts, t.table, doc, t.key, copy));
        db.execute(QStringLiteral("create trigger %1_ad after delete on %2 begin delete from %3 where ref = old.%4; end")
                       .arg(fts, t.table, doc, t.key));
        db.execute(QStringLiteral("create trigger %1_au after update of %2, %3 on %4 begin "
                                  "update %5 set ref = new.%2, %6 where ref = old.%2; end")
                       .arg(fts, t.key, joined(t.columns), t.table, doc, sets.join(QStringLiteral(", "))));
        db.execute(QStringLiteral("insert into %1 (ref, %2) select %3, %2 from %4 where %3 is not null order by %3")
                       .arg(doc, joined(t.columns), t.key, t.table));
    }
}

// The two characters of a "%xy%" pattern when neither has a case (Chinese characters,
// digits): the pairs of a text hold them exactly when the text is like the pattern,
// whatever the database's case folding.
QString bigramOf(const QString& pattern) {
    if (pattern.size() != 4 || !pattern.startsWith(QLatin1Char('%')) || !pattern.endsWith(QLatin1Char('%'))) return {};
    const QString pair = pattern.mid(1, 2);
    for (const QChar c : pair)
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c.isSurrogate() || c.toLower() != c || c.toUpper() != c)
            return {};
    return pair;
}

// SQLite's trigram table finds rows only for a pattern with three characters in a
// row between its wildcards; for any other pattern it would find none.
bool hasTrigram(const QString& pattern) {
    qsizetype run = 0;
    for (const QChar c : pattern) {
        run = (c == QLatin1Char('%') || c == QLatin1Char('_')) ? 0 : run + 1;
        if (run >= 3) return true;
    }
    return false;
}

}  // namespace

const QList<TextSearchTable>& textSearchTables() {
    static const QList<TextSearchTable> tables{
        {QStringLiteral("sm"), QStringLiteral("kzh"), {QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("isbn")}},
        {QStringLiteral("tsm"), QStringLiteral("id"), {QStringLiteral("sm"), QStringLiteral("zzmc")}},
    };
    return tables;
}

void createBigramSearch(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    // Every pair of characters in a row of the text, each once.
    db.execute(QStringLiteral(
        "create or replace function folium_bigrams(t text) returns text[] language sql immutable strict parallel safe as "
        "$$ select coalesce(array_agg(distinct substr(t, i, 2)), '{}') from generate_series(1, length(t) - 1) i $$"));
    for (const TextSearchTable& t : textSearchTables())
        for (const QString& c : t.columns)
            db.execute(QStringLiteral("create index if not exists ix_%1_%2_pairs on %1 using gin (folium_bigrams(%2))")
                           .arg(t.table, c));
}

void rebuildTextSearch(Database& db) {
    for (const TextSearchTable& t : textSearchTables()) {
        const QString fts = t.table + QStringLiteral("_trgm");
        if (db.kind() == Kind::PostgreSQL) {
            for (const QString& c : t.columns)
                db.execute(QStringLiteral("drop index if exists ix_%1_%2_trgm").arg(t.table, c));
            continue;
        }
        for (const QString& suffix : {QStringLiteral("_ai"), QStringLiteral("_ad"), QStringLiteral("_au")}) {
            db.execute(QStringLiteral("drop trigger if exists %1%2").arg(fts, suffix));
            db.execute(QStringLiteral("drop trigger if exists %1_doc%2").arg(fts, suffix));
        }
        db.execute(QStringLiteral("drop table if exists %1").arg(fts));
        db.execute(QStringLiteral("drop table if exists %1_doc").arg(fts));
    }
    createTextSearch(db);
}

void createTextSearch(Database& db) {
    if (db.kind() == Kind::PostgreSQL)
        createPostgres(db);
    else
        createSqlite(db);
}

SqlCondition likeCondition(Kind kind, const QString& table, const QString& column, const QString& pattern,
                           const QString& alias) {
    const QString t = checkedName(table);
    const QString c = checkedName(column);
    const QString a = alias.isEmpty() ? t : checkedName(alias);
    const QString plain = QStringLiteral("%1.%2 like ?").arg(a, c);
    const TextSearchTable* indexed = findSearchTable(t, c);
    if (!indexed) return {plain, {pattern}};
    if (kind == Kind::PostgreSQL) {
        // Two characters: too short for a trigram, found through the index of pairs.
        const QString pair = bigramOf(pattern);
        if (pair.isEmpty()) return {plain, {pattern}};
        // The like is written so that no plan reads the trigram index for it: for two
        // characters that index would give every row.
        return {QStringLiteral("folium_bigrams(%1.%2) @> folium_bigrams(?) and (%1.%2 || '') like ?").arg(a, c),
                {pair, pattern}};
    }
    if (!hasTrigram(pattern))
        // Too short for the trigram table: its narrow copy of the columns is read
        // instead of the whole rows of the table.
        return {QStringLiteral("%1.%2 in (select ref from %3_trgm_doc where %4 like ?) and %5").arg(a, indexed->key, t, c, plain),
                {pattern, pattern}};
    return {QStringLiteral("%1.%2 in (select ref from %3_trgm_doc where doc in "
                           "(select rowid from %3_trgm where %4 like ?)) and %5")
                .arg(a, indexed->key, t, c, plain),
            {pattern, pattern}};
}

}  // namespace folium::db
