#include "common/db/text_search.h"

#include "common/db/column_width.h"
#include "common/db/database.h"
#include "common/db/savepoint.h"

#include <QRegularExpression>

#include <optional>

namespace folium::db {

namespace {

QString checkedName(const QString& name) {
    if (!isPlainIdentifier(name)) throw DbError(QStringLiteral("text search: not a plain SQL name: %1").arg(name));
    return name.toLower();
}

const TextSearchTable* findSearchTable(const QString& table, const QString& column) {
    for (const auto* list : {&textSearchTables(), &moreTextSearchTables()})
        for (const TextSearchTable& t : *list)
            if (t.table.compare(table, Qt::CaseInsensitive) == 0 && t.columns.contains(column.toLower()))
                return &t;
    return nullptr;
}

// What SQLite's tables of t's index are named after.
QString base(const TextSearchTable& t) { return t.name.isEmpty() ? t.table : t.name; }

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

// The narrow copy `doc` of the key and the columns of t, made empty.
void createSqliteCopy(Database& db, const TextSearchTable& t, const QString& doc) {
    QStringList docColumns;
    for (const QString& c : t.columns) docColumns << c + QStringLiteral(" text");
    // The copy keeps a rowid of its own: the table's rowid may change (vacuum), its key does not.
    db.execute(QStringLiteral("create table %1 (doc integer primary key, ref not null unique, %2)")
                   .arg(doc, docColumns.join(QStringLiteral(", "))));
}

// The triggers on t that keep its copy `doc` (named `prefix`_ai, _ad, _au), and the
// copy filled from the rows there.
void keepSqliteCopy(Database& db, const TextSearchTable& t, const QString& doc, const QString& prefix) {
    QStringList sets;
    for (const QString& c : t.columns) sets << QStringLiteral("%1 = new.%1").arg(c);
    const QString copy = QStringLiteral("insert into %1 (ref, %2) values (new.%3, %4);")
                             .arg(doc, joined(t.columns), t.key, joined(t.columns, QStringLiteral("new.")));
    // A row put in place of another (insert or replace) first drops the other's copy.
    db.execute(QStringLiteral("create trigger %1_ai after insert on %2 begin "
                              "delete from %3 where ref = new.%4; %5 end")
                   .arg(prefix, t.table, doc, t.key, copy));
    db.execute(QStringLiteral("create trigger %1_ad after delete on %2 begin delete from %3 where ref = old.%4; end")
                   .arg(prefix, t.table, doc, t.key));
    db.execute(QStringLiteral("create trigger %1_au after update of %2, %3 on %4 begin "
                              "update %5 set ref = new.%2, %6 where ref = old.%2; end")
                   .arg(prefix, t.key, joined(t.columns), t.table, doc, sets.join(QStringLiteral(", "))));
    db.execute(QStringLiteral("insert into %1 (ref, %2) select %3, %2 from %4 where %3 is not null order by %3")
                   .arg(doc, joined(t.columns), t.key, t.table));
}

// The FTS5 trigram table of t over its narrow copy, both kept by triggers, filled.
void createSqliteTrigrams(Database& db, const TextSearchTable& t) {
    const QString fts = base(t) + QStringLiteral("_trgm");
    const QString doc = fts + QStringLiteral("_doc");
    createSqliteCopy(db, t, doc);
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
    keepSqliteCopy(db, t, doc, fts);
}

void createSqlite(Database& db) {
    for (const TextSearchTable& t : textSearchTables()) createSqliteTrigrams(db, t);
}

// The runs of characters a pattern takes literally, between its wildcards; with
// `escaped`, a character after a backslash is one of them.
QStringList literalRuns(const QString& pattern, bool escaped) {
    QStringList runs;
    QString run;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (escaped && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            run += pattern[++i];
        } else if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            if (!run.isEmpty()) runs << run;
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.isEmpty()) runs << run;
    return runs;
}

// A run of more characters than this is looked up in an index by its first ones:
// they narrow the rows as well as the whole run, and the index reads far fewer lists
// (a term as long as a title's column gave it hundreds). like then tests the whole run.
constexpr qsizetype kMostIndexedChars = 16;

// The first kMostIndexedChars of a run, never half a surrogate pair.
QString indexedPart(const QString& run) {
    if (run.size() <= kMostIndexedChars) return run;
    qsizetype n = kMostIndexedChars;
    if (run[n - 1].isHighSurrogate()) --n;
    return run.left(n);
}

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool hasNoCase(QChar c) { return c.toLower() == c && c.toUpper() == c; }

// The longest stretch of characters of the runs that `usable` accepts, when it is
// two characters or more; else empty. A surrogate never is (the databases count
// characters, QString counts halves).
template <typename Usable>
QString longestStretch(const QStringList& runs, Usable usable) {
    QString best;
    for (const QString& run : runs) {
        QString current;
        for (const QChar c : run) {
            if (!c.isSurrogate() && usable(c)) {
                current += c;
                if (current.size() > best.size()) best = current;
            } else {
                current.clear();
            }
        }
    }
    return best.size() >= 2 ? best : QString();
}

const TextSearchTable* findIn(const QList<TextSearchTable>& tables, const QString& table, const QString& column) {
    for (const TextSearchTable& t : tables)
        if (t.table == table && t.columns.contains(column)) return &t;
    return nullptr;
}

// PostgreSQL: whether the pairs of `column` are indexed in lower case (the columns of
// pairSearchTables()) or as the text stands (textSearchTables()); none when neither.
std::optional<bool> postgresPairsLowered(const QString& table, const QString& column) {
    if (findIn(pairSearchTables(), table, column) || findIn(moreTextSearchTables(), table, column)) return true;
    if (findSearchTable(table, column)) return false;
    return std::nullopt;
}

// SQLite: the pairs (`width` 2) or the characters (1) of a column of the copy `row`
// (new, old or an alias), each as a word of the column's tag and the bytes in hex
// ("pE78E8BE4BC9F"), apart by blanks. Built-in functions only: a connection that
// registered nothing of ours still keeps the table when it writes.
QString sqliteGramWords(const QString& row, const QString& column, QChar tag, int width) {
    return QStringLiteral(
               "coalesce((select group_concat('%3' || hex(substr(%1.%2, n, %4)), ' ') from "
               "(with recursive i(n) as (select 1 where length(%1.%2) > %5 union all "
               "select n + 1 from i where n < length(%1.%2) - %5) select n from i)), '')")
        .arg(row, column, tag)
        .arg(width)
        .arg(width - 1);
}

QChar sqlitePairTag(const TextSearchTable& t, const QString& column) {
    return QChar(u'p' + char16_t(t.columns.indexOf(column)));
}

QString sqliteGramDocument(const TextSearchTable& t, const QString& row, int width) {
    QStringList words;
    for (const QString& c : t.columns) words << sqliteGramWords(row, c, sqlitePairTag(t, c), width);
    return words.join(QStringLiteral(" || ' ' || "));
}

// SQLite's index of pairs of characters, or of single ones, of a table's copy.
struct Grams {
    int width;
    const char* suffix;
};
constexpr Grams kPairs{2, "_pairs"};
constexpr Grams kChars{1, "_chars"};

bool sqliteHasTable(Database& db, const QString& name) {
    return db.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"), {name})
               .toInt() > 0;
}

bool sqliteHasPairs(Database& db, const QString& table) { return sqliteHasTable(db, table + QStringLiteral("_pairs")); }

// The pairs (or characters) of the copy `doc` of t, kept by triggers on the copy;
// filled from the copy's rows with `fill`.
void createSqliteGrams(Database& db, const TextSearchTable& t, const QString& doc, bool fill, Grams g = kPairs) {
    const QString pairs = base(t) + QLatin1String(g.suffix);
    // Contentless: only which rows hold a word is kept, nothing of the text.
    db.execute(QStringLiteral("create virtual table %1 using fts5(pairs, content='', detail='none', columnsize=0, "
                              "tokenize='ascii')")
                   .arg(pairs));
    const QString add = QStringLiteral("insert into %1 (rowid, pairs) values (new.doc, %2);")
                            .arg(pairs, sqliteGramDocument(t, QStringLiteral("new"), g.width));
    // A contentless table forgets a row by the words it was given for it.
    const QString remove = QStringLiteral("insert into %1 (%1, rowid, pairs) values ('delete', old.doc, %2);")
                               .arg(pairs, sqliteGramDocument(t, QStringLiteral("old"), g.width));
    db.execute(QStringLiteral("create trigger %1_ai after insert on %2 begin %3 end").arg(pairs, doc, add));
    db.execute(QStringLiteral("create trigger %1_ad after delete on %2 begin %3 end").arg(pairs, doc, remove));
    db.execute(QStringLiteral("create trigger %1_au after update on %2 begin %3 %4 end").arg(pairs, doc, remove, add));
    if (fill)
        db.execute(QStringLiteral("insert into %1 (rowid, pairs) select d.doc, %2 from %3 d order by d.doc")
                       .arg(pairs, sqliteGramDocument(t, QStringLiteral("d"), g.width), doc));
}

void dropSqliteGrams(Database& db, const TextSearchTable& t, Grams g = kPairs) {
    const QString pairs = base(t) + QLatin1String(g.suffix);
    for (const QString& suffix : {QStringLiteral("_ai"), QStringLiteral("_ad"), QStringLiteral("_au")})
        db.execute(QStringLiteral("drop trigger if exists %1%2").arg(pairs, suffix));
    db.execute(QStringLiteral("drop table if exists %1").arg(pairs));
}

// The case forms SQLite's like takes for a pair: ASCII letters either way, any other
// character only as it stands.
QStringList sqliteCaseForms(const QString& pair) {
    QStringList forms{QString()};
    for (const QChar c : pair) {
        QStringList next;
        for (const QString& f : forms) {
            if (isAsciiLetter(c)) {
                next << f + c.toLower() << f + c.toUpper();
            } else {
                next << f + c;
            }
        }
        forms = next;
    }
    return forms;
}

// The first character of the runs that `usable` accepts and an index of single
// characters can look up (a surrogate never is: the databases count characters,
// QString counts halves).
template <typename Usable>
QString indexedCharacter(const QStringList& runs, Usable usable) {
    for (const QString& run : runs)
        for (const QChar c : run)
            if (!c.isSurrogate() && usable(c)) return QString(c);
    return {};
}

SqlCondition buildCondition(Kind kind, const QString& table, const QString& column, const QString& pattern,
                            const QString& alias, bool escaped) {
    const QString t = checkedName(table);
    const QString c = checkedName(column);
    const QString a = alias.isEmpty() ? t : checkedName(alias);
    // A pattern longer than the column finds nothing: no index is asked with it.
    if (!patternFitsColumn(t, c, pattern, escaped)) return {noRowCondition(), {}};
    const QString escape = escaped ? QStringLiteral(" escape '\\'") : QString();
    const QString plain = QStringLiteral("%1.%2 like ?").arg(a, c) + escape;
    const QStringList runs = literalRuns(pattern, escaped);
    bool trigram = false;
    for (const QString& run : runs) trigram = trigram || run.size() >= 3;

    if (kind == Kind::PostgreSQL) {
        const std::optional<bool> lowered = postgresPairsLowered(t, c);
        // The trigram index serves any look-up with three characters in a row by itself,
        // a long run through its first characters.
        if (!lowered || (!*lowered && trigram)) {
            QString longest;
            for (const QString& run : runs)
                if (run.size() > longest.size()) longest = run;
            if (!lowered || longest.size() <= kMostIndexedChars) return {plain, {pattern}};
            return {QStringLiteral("%1.%2 like ? escape '\\' and (%1.%2 || '') like ?").arg(a, c) + escape,
                    {likeLiteral(indexedPart(longest), true), pattern}};
        }
        // Pairs of the text as it stands hold a character with case in one form only;
        // pairs of its lower case hold an ASCII letter in the one form ilike compares.
        const QString stretch =
            longestStretch(runs, [&](QChar ch) { return hasNoCase(ch) || (*lowered && isAsciiLetter(ch)); });
        if (stretch.isEmpty()) {
            // One character: the rows that hold it, through its own index where there is
            // one (a character with case only as it stands, which ilike does not keep to).
            const QString one = indexedCharacter(runs, hasNoCase);
            if (one.isEmpty() || !findIn(charSearchTables(), t, c)) return {plain, {pattern}};
            return {QStringLiteral("folium_chars(%1.%2) @> folium_chars(?) and (%1.%2 || '') like ?").arg(a, c) + escape,
                    {one, pattern}};
        }
        // The like is written so that no plan reads the trigram index for it: for two
        // characters that index would give every row.
        const QString like = QStringLiteral("(%1.%2 || '') like ?").arg(a, c) + escape;
        if (*lowered)
            return {QStringLiteral("folium_bigrams(lower(%1.%2)) @> folium_bigrams(lower(?)) and ").arg(a, c) + like,
                    {indexedPart(stretch), pattern}};
        return {QStringLiteral("folium_bigrams(%1.%2) @> folium_bigrams(?) and ").arg(a, c) + like,
                {stretch.left(2), pattern}};
    }

    const TextSearchTable* withTrigrams = findSearchTable(t, c);
    const TextSearchTable* indexed = withTrigrams ? withTrigrams : findIn(pairSearchTables(), t, c);
    if (!indexed) return {plain, {pattern}};
    const QString b = base(*indexed);
    const QString doc = b + (withTrigrams ? QStringLiteral("_trgm_doc") : QStringLiteral("_pairs_doc"));
    // Runs of three characters or more: the rows whose trigrams hold each run as a
    // phrase of the column (the index folds case, so it finds every row like finds,
    // and a few more that like then drops). A phrase is looked up in the index alone;
    // the index's own like reads every candidate's text again.
    QStringList phrases;
    for (const QString& run : runs)
        if (run.toUcs4().size() >= 3)
            phrases << QStringLiteral("%1 : \"%2\"")
                           .arg(c, indexedPart(run).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    if (withTrigrams && !phrases.isEmpty())
        return {QStringLiteral("%1.%2 in (select ref from %3 where doc in "
                               "(select rowid from %4_trgm where %4_trgm match ?)) and %5")
                    .arg(a, indexed->key, doc, b, plain),
                {phrases.join(QStringLiteral(" AND ")), pattern}};
    const QString stretch = longestStretch(runs, [](QChar) { return true; });
    if (!stretch.isEmpty()) {
        // Pairs of characters of the text (at most three): the rows whose pairs hold
        // each in a case form that like takes.
        const QString tag = sqlitePairTag(*indexed, c);
        QStringList all;
        QVariantList binds;
        for (qsizetype i = 0; i + 1 < stretch.size() && i < 3; ++i) {
            QStringList words;
            for (const QString& f : sqliteCaseForms(stretch.mid(i, 2))) {
                words << QStringLiteral("'%1' || hex(?)").arg(tag);
                binds << f;
            }
            all << QStringLiteral("'(' || ") + words.join(QStringLiteral(" || ' OR ' || ")) + QStringLiteral(" || ')'");
        }
        binds << pattern;
        return {QStringLiteral("%1.%2 in (select ref from %3 where doc in "
                               "(select rowid from %4_pairs where %4_pairs match (%5))) and %6")
                    .arg(a, indexed->key, doc, b, all.join(QStringLiteral(" || ' AND ' || ")), plain),
                binds};
    }
    // One character: the rows whose characters hold it in a case form that like takes.
    const QString one = indexedCharacter(runs, [](QChar) { return true; });
    if (const TextSearchTable* chars = findIn(charSearchTables(), t, c); chars && !one.isEmpty()) {
        const QString tag = sqlitePairTag(*chars, c);
        QStringList words;
        QVariantList binds;
        for (const QString& f : sqliteCaseForms(one)) {
            words << QStringLiteral("'%1' || hex(?)").arg(tag);
            binds << f;
        }
        binds << pattern;
        return {QStringLiteral("%1.%2 in (select ref from %3_trgm_doc where doc in "
                               "(select rowid from %3_chars where %3_chars match (%4))) and %5")
                    .arg(a, chars->key, base(*chars), words.join(QStringLiteral(" || ' OR ' || ")), plain),
                binds};
    }
    // Too short for either. The readers are read in the statement's order: a look-up
    // by one character finds its first screen after a few of them, where reading
    // the whole copy first took longer.
    if (!withTrigrams) return {plain, {pattern}};
    // The catalogue's narrow copy of the columns is read instead of the whole rows.
    return {QStringLiteral("%1.%2 in (select ref from %3 where %4 like ?%6) and %5")
                .arg(a, indexed->key, doc, c, plain, escape),
            {pattern, pattern}};
}

}  // namespace

const QList<TextSearchTable>& textSearchTables() {
    static const QList<TextSearchTable> tables{
        {QStringLiteral("sm"), QStringLiteral("kzh"), {QStringLiteral("sm"), QStringLiteral("zzmc"), QStringLiteral("isbn")}},
        {QStringLiteral("tsm"), QStringLiteral("id"), {QStringLiteral("sm"), QStringLiteral("zzmc")}},
    };
    return tables;
}

const QList<TextSearchTable>& moreTextSearchTables() {
    static const QList<TextSearchTable> tables{
        {QStringLiteral("sm"), QStringLiteral("kzh"),
         {QStringLiteral("flh"), QStringLiteral("csm"), QStringLiteral("cbs"), QStringLiteral("cbn"),
          QStringLiteral("cszz"), QStringLiteral("ztc")},
         QStringLiteral("sm_more")},
    };
    return tables;
}

void createMoreTextSearch(Database& db) {
    if (db.kind() == Kind::PostgreSQL) {
        const bool trigrams =
            db.scalar(QStringLiteral("select count(*) from pg_extension where extname = 'pg_trgm'")).toInt() > 0;
        for (const TextSearchTable& t : moreTextSearchTables())
            for (const QString& c : t.columns) {
                if (trigrams)
                    db.execute(QStringLiteral("create index if not exists ix_%1_%2_trgm on %1 using gin (%2 gin_trgm_ops)")
                                   .arg(t.table, c));
                // In lower case: class numbers hold letters, which like compares either way.
                db.execute(QStringLiteral("create index if not exists ix_%1_%2_pairs on %1 using gin "
                                          "(folium_bigrams(lower(%2)))")
                               .arg(t.table, c));
            }
        return;
    }
    for (const TextSearchTable& t : moreTextSearchTables()) {
        if (sqliteHasTable(db, base(t) + QStringLiteral("_trgm"))) continue;
        createSqliteTrigrams(db, t);
        createSqliteGrams(db, t, base(t) + QStringLiteral("_trgm_doc"), true);
    }
}

const QList<TextSearchTable>& charSearchTables() {
    static const QList<TextSearchTable> tables{
        {QStringLiteral("sm"), QStringLiteral("kzh"), {QStringLiteral("sm"), QStringLiteral("zzmc")}},
        moreTextSearchTables().first(),
    };
    return tables;
}

void createCharSearch(Database& db) {
    if (db.kind() == Kind::PostgreSQL) {
        // Every character of the text, each once.
        db.execute(QStringLiteral(
            "create or replace function folium_chars(t text) returns text[] language sql immutable strict parallel safe "
            "as $$ select coalesce(array_agg(distinct substr(t, i, 1)), '{}') from generate_series(1, length(t)) i $$"));
        for (const TextSearchTable& t : charSearchTables())
            for (const QString& c : t.columns)
                db.execute(QStringLiteral("create index if not exists ix_%1_%2_chars on %1 using gin (folium_chars(%2))")
                               .arg(t.table, c));
        return;
    }
    for (const TextSearchTable& t : charSearchTables())
        if (!sqliteHasTable(db, base(t) + QLatin1String(kChars.suffix)))
            createSqliteGrams(db, t, base(t) + QStringLiteral("_trgm_doc"), true, kChars);
}

const QList<TextSearchTable>& pairSearchTables() {
    static const QList<TextSearchTable> tables{
        {QStringLiteral("reader"), QStringLiteral("dzzh"), {QStringLiteral("dzxm")}},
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

void createPairSearch(Database& db) {
    if (db.kind() == Kind::PostgreSQL) {
        for (const TextSearchTable& t : pairSearchTables())
            for (const QString& c : t.columns)
                db.execute(QStringLiteral("create index if not exists ix_%1_%2_pairs on %1 using gin "
                                          "(folium_bigrams(lower(%2)))")
                               .arg(t.table, c));
        return;
    }
    // Only what is missing: a database of this version that is brought up to it again
    // keeps what it has.
    for (const TextSearchTable& t : textSearchTables())
        if (!sqliteHasPairs(db, t.table)) createSqliteGrams(db, t, t.table + QStringLiteral("_trgm_doc"), true);
    for (const TextSearchTable& t : pairSearchTables()) {
        if (sqliteHasPairs(db, t.table)) continue;
        const QString doc = t.table + QStringLiteral("_pairs_doc");
        createSqliteCopy(db, t, doc);
        createSqliteGrams(db, t, doc, false);
        keepSqliteCopy(db, t, doc, t.table + QStringLiteral("_copy"));  // fills the pairs through their triggers
    }
}

void rebuildTextSearch(Database& db) {
    // SQLite's characters are kept from the copy rebuilt here: made again after it
    // (those of the other columns stand on a copy of their own, left as it is).
    QList<const TextSearchTable*> withChars;
    if (db.kind() == Kind::SQLite)
        for (const TextSearchTable& t : charSearchTables())
            if (t.name.isEmpty() && sqliteHasTable(db, base(t) + QLatin1String(kChars.suffix))) {
                withChars << &t;
                dropSqliteGrams(db, t, kChars);
            }
    QList<const TextSearchTable*> withPairs;
    for (const TextSearchTable& t : textSearchTables()) {
        if (db.kind() == Kind::SQLite && sqliteHasPairs(db, t.table)) {
            withPairs << &t;
            dropSqliteGrams(db, t);
        }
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
    for (const TextSearchTable* t : withPairs) createSqliteGrams(db, *t, t->table + QStringLiteral("_trgm_doc"), true);
    for (const TextSearchTable* t : withChars)
        createSqliteGrams(db, *t, base(*t) + QStringLiteral("_trgm_doc"), true, kChars);
}

void createTextSearch(Database& db) {
    if (db.kind() == Kind::PostgreSQL)
        createPostgres(db);
    else
        createSqlite(db);
}

SqlCondition likeCondition(Kind kind, const QString& table, const QString& column, const QString& pattern,
                           const QString& alias) {
    return buildCondition(kind, table, column, pattern, alias, false);
}

SqlCondition containsCondition(Kind kind, const QString& table, const QString& column, const QString& text,
                               const QString& alias) {
    static const QRegularExpression special(QStringLiteral("[%_\\\\]"));
    if (!text.contains(special))
        return buildCondition(kind, table, column, QStringLiteral("%") + text + QStringLiteral("%"), alias, false);
    return buildCondition(kind, table, column, likeLiteral(text, true), alias, true);
}

}  // namespace folium::db
