#include "common/db/search/text_search.h"

#include "common/db/search/column_width.h"
#include "common/db/database.h"
#include "common/db/search/like_case_forms.h"
#include "common/db/guard/catalogue_path.h"
#include "common/db/guard/savepoint.h"

#include <QRegularExpression>

#include <algorithm>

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

// PostgreSQL: whether pg_trgm lowers the texts as like (ilike) does, so that an index
// of a column's own trigrams finds every row like finds. pg_trgm lowers each character
// alone with the C library, under the database's character type; like lowers the whole
// text by the database's collation. A collation of the C library lowers each character
// alone too; one of ICU (a database provider from version 15 on) lowers a word's last
// capital sigma to ς and İ to i and a combining dot, where pg_trgm makes σ and i.
bool trigramsFoldAsLike(Database& db) {
    if (db.scalar(QStringLiteral("select current_setting('server_version_num')")).toInt() < 150000) return true;
    return db.scalar(QStringLiteral("select datlocprovider from pg_database where datname = current_database()"))
               .toString() == QLatin1String("c");
}

// PostgreSQL: the trigram index of a column, ix_<table>_<column>_trgm: of the column
// itself where pg_trgm lowers as like does, else of its lower case (the pattern looked
// up in lower case too, see buildCondition()).
void createPostgresTrigramIndex(Database& db, const QString& table, const QString& column, bool foldsAsLike) {
    db.execute(QStringLiteral("create index if not exists ix_%1_%2_trgm on %1 using gin (%3 gin_trgm_ops)")
                   .arg(table, column, foldsAsLike ? column : QStringLiteral("lower(%1)").arg(column)));
}

void createPostgres(Database& db) {
    // A trusted extension: the database's owner may create it.
    if (tryInSavepoint(db, [&] { db.execute(QStringLiteral("create extension if not exists pg_trgm")); }))
        return;
    const bool foldsAsLike = trigramsFoldAsLike(db);
    for (const TextSearchTable& t : textSearchTables())
        for (const QString& c : t.columns) createPostgresTrigramIndex(db, t.table, c, foldsAsLike);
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

// A run of characters that a pattern takes literally, in code points.
using Run = std::u32string;

QString textOf(std::u32string_view run) { return QString::fromUcs4(run.data(), qsizetype(run.size())); }

// The runs of characters a pattern takes literally, between its wildcards; with
// `escaped`, a character after a backslash is one of them. What the databases may
// read otherwise than it stands breaks a run too, so that a run is always text there:
// a NUL, and a half of a surrogate pair without its other half, with the unit after
// it (SQLite reads the two as one character, which may swallow a wildcard or a quote;
// PostgreSQL reads the half as a replacement character).
QList<Run> literalRuns(const QString& pattern, bool escaped) {
    QList<Run> runs;
    Run run;
    auto breakRun = [&] {
        if (!run.empty()) runs << run;
        run.clear();
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = pattern[i];
        bool literal = false;
        if (escaped && c == QLatin1Char('\\') && i + 1 < n) {
            c = pattern[++i];
            literal = true;
        }
        if (c.isHighSurrogate() && i + 1 < n && pattern[i + 1].isLowSurrogate()) {
            run += QChar::surrogateToUcs4(c, pattern[++i]);
        } else if (c.isSurrogate()) {
            breakRun();
            ++i;  // the unit read with it
        } else if (c.unicode() == 0 || (!literal && (c == QLatin1Char('%') || c == QLatin1Char('_')))) {
            breakRun();
        } else {
            run += char32_t(c.unicode());
        }
    }
    breakRun();
    return runs;
}

// Whether lower case looks past the character to tell a word's last sigma: marks,
// format characters, modifier letters and symbols, and the apostrophes, periods and
// colons inside words (Unicode's case-ignorable characters).
bool passedOverByCase(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    static constexpr char32_t inWords[] = {U'\'', U'.', U':', U'\u00B7', U'\u0387', U'\u05F4', U'\u2018', U'\u2019',
                                          U'\u2024', U'\u2027', U'\uFE13', U'\uFE52', U'\uFE55', U'\uFF07', U'\uFF0E', U'\uFF1A'};
    return std::find(std::begin(inWords), std::end(inWords), c) != std::end(inWords);
}

// The longest run, when it is two characters or more; else empty.
// A run of more characters than this is looked up in an index by its first ones:
// they narrow the rows as well as the whole run, and the index reads far fewer lists
// (a term as long as a title's column gave it hundreds). like then tests the whole run.
constexpr size_t kMostIndexedChars = 16;

Run longestRun(const QList<Run>& runs) {
    Run best;
    for (const Run& run : runs)
        if (run.size() > best.size()) best = run;
    return best.size() >= 2 ? best : Run();
}

const TextSearchTable* findIn(const QList<TextSearchTable>& tables, const QString& table, const QString& column) {
    for (const TextSearchTable& t : tables)
        if (t.table == table && t.columns.contains(column)) return &t;
    return nullptr;
}

// PostgreSQL: whether `column` has an index of its pairs of characters, and whether
// they are asked before its trigrams (the catalogue's other columns and the readers' names).
struct PostgresPairs {
    bool indexed = false;
    bool first = false;
};
PostgresPairs postgresPairs(const QString& table, const QString& column) {
    if (findIn(pairSearchTables(), table, column) || findIn(moreTextSearchTables(), table, column)) return {true, true};
    return {findSearchTable(table, column) != nullptr, false};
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

// PostgreSQL: the GIN index of the pairs of characters (or the single ones) of a
// column's lower case, named ix_<table>_<column>_pairs (_chars).
QString postgresGramIndex(const QString& table, const QString& column, const Grams& g) {
    return QStringLiteral("ix_%1_%2%3").arg(table, column, QLatin1String(g.suffix));
}
QString gramRoutineName(const Grams& g) {
    return g.width == 2 ? QStringLiteral("folium_bigrams") : QStringLiteral("folium_chars");
}
void createPostgresGramIndex(Database& db, const QString& table, const QString& column, const Grams& g) {
    // The expression's routines named by schema, on the catalogue's path: no routine
    // of the library's owner named alike takes their place.
    CatalogueAlone alone(db);
    db.execute(QStringLiteral("create index if not exists %1 on public.%2 using gin (public.%3(pg_catalog.lower(%4)))")
                   .arg(postgresGramIndex(table, column, g), table, gramRoutineName(g), column));
}

// PostgreSQL: the routine of g's index as the programs write it: every pair of
// characters in a row of the text (or every character), each once. Each name in
// it is named by schema: its text is read anew with the caller's path at each call.
QString gramRoutineText(const Grams& g) {
    return QStringLiteral(" select coalesce(pg_catalog.array_agg(distinct pg_catalog.substr(t, i, %1)), "
                          "cast('{}' as pg_catalog.text[])) from pg_catalog.generate_series(1, pg_catalog.length(t) "
                          "operator(pg_catalog.-) %2) i ")
        .arg(g.width)
        .arg(g.width - 1);
}
// The text earlier versions wrote: the same routine, its names taken from the
// caller's path.
QString earlierGramRoutineText(const Grams& g) {
    return g.width == 2 ? QStringLiteral(" select coalesce(array_agg(distinct substr(t, i, 2)), '{}') "
                                         "from generate_series(1, length(t) - 1) i ")
                        : QStringLiteral(" select coalesce(array_agg(distinct substr(t, i, 1)), '{}') "
                                         "from generate_series(1, length(t)) i ");
}
void createGramRoutine(Database& db, const Grams& g) {
    CatalogueAlone alone(db);
    db.execute(QStringLiteral("create or replace function public.%1(t pg_catalog.text) returns pg_catalog.text[] "
                              "language sql immutable strict parallel safe as $folium$%2$folium$")
                   .arg(gramRoutineName(g), gramRoutineText(g)));
}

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

// Every text of one of `formsOf(c)` for each code point c of `lowered`, in turn.
QList<Run> everyForm(std::u32string_view lowered, QList<char32_t> (*formsOf)(char32_t)) {
    QList<Run> forms{Run()};
    for (const char32_t ch : lowered) {
        QList<Run> next;
        for (const Run& f : forms)
            for (const char32_t form : formsOf(ch)) next << f + form;
        forms = next;
    }
    return forms;
}

// SQLite: a word of an index of pairs or characters for each case form that like takes
// for the characters of `lowered` (a lowered text, one or two code points), ORed,
// their texts bound.
QString sqliteCaseWords(QChar tag, std::u32string_view lowered, QVariantList* binds) {
    QStringList words;
    for (const Run& f : everyForm(lowered, likeCaseForms)) {
        words << QStringLiteral("'%1' || hex(?)").arg(tag);
        *binds << textOf(f);
    }
    return words.join(QStringLiteral(" || ' OR ' || "));
}

// SQLite: the FTS5 query of the trigram index for `column` that finds every row whose
// text like may find for the runs: a phrase of each run that stands for characters
// the index folds as like does; where none does, the one stretch of three characters
// with the fewest case forms the index tells apart, each ORed. Empty when no run has
// three characters that stand each for one character of the text.
QString sqliteTrigramQuery(const QString& column, const QList<Run>& runs) {
    auto phrase = [&](const Run& text) {
        return QStringLiteral("%1 : \"%2\"").arg(column, textOf(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
    };
    QStringList phrases;
    QString fewest;
    qsizetype fewestCount = 0;
    for (const Run& run : runs) {
        const Run lowered = likeLowered(run);
        const QList<bool> parts = partsOfLongerLowerings(lowered);
        // The stretches of code points that each stand for one character.
        for (size_t from = 0; from < lowered.size();) {
            size_t to = from;
            while (to < lowered.size() && !parts[qsizetype(to)]) ++to;
            if (to - from >= 3) {
                // The longest stretch whose characters the index folds as like does.
                Run best, current;
                for (size_t i = from; i < to; ++i) {
                    if (trigramCaseForms(lowered[i]).size() == 1) {
                        current += lowered[i];
                        if (current.size() > best.size()) best = current;
                    } else {
                        current.clear();
                    }
                }
                if (best.size() >= 3) {
                    phrases << phrase(best);
                } else {
                    for (size_t i = from; i + 3 <= to; ++i) {
                        const QList<Run> forms = everyForm(std::u32string_view(lowered).substr(i, 3), trigramCaseForms);
                        if (fewest.isEmpty() || forms.size() < fewestCount) {
                            QStringList each;
                            for (const Run& f : forms) each << phrase(f);
                            fewest = QLatin1Char('(') + each.join(QStringLiteral(" OR ")) + QLatin1Char(')');
                            fewestCount = forms.size();
                        }
                    }
                }
            }
            from = to + 1;
        }
    }
    if (phrases.isEmpty() && !fewest.isEmpty()) phrases << fewest;
    return phrases.join(QStringLiteral(" AND "));
}

SqlCondition buildCondition(Kind kind, const QString& table, const QString& column, const QString& pattern,
                            const QString& alias, bool escaped) {
    const QString t = checkedName(table);
    const QString c = checkedName(column);
    const QString a = alias.isEmpty() ? t : checkedName(alias);
    const QString escape = escaped ? QStringLiteral(" escape '\\'") : QString();
    const QString plain = QStringLiteral("%1.%2 like ?").arg(a, c) + escape;
    // A pattern longer than the column finds nothing: no index is asked with it.
    if (!patternFitsColumn(t, c, pattern, escaped)) return {noRowCondition(), {}};
    QList<Run> runs = literalRuns(pattern, escaped);
    bool longRun = false;
    for (Run& run : runs) {
        if (run.size() <= kMostIndexedChars) continue;
        run.resize(kMostIndexedChars);
        // Where the cut leaves a capital sigma at the end (or after marks and the like
        // that case passes over), a collation of ICU lowers it as a word's last (ς),
        // otherwise than in the whole run: the first characters end before it.
        while (!run.empty() && (run.back() == U'\u03A3' || passedOverByCase(run.back()))) run.pop_back();
        longRun = true;
    }
    bool trigram = false;
    for (const Run& run : runs) trigram = trigram || run.size() >= 3;
    const Run stretch = longestRun(runs);
    const Run one = runs.isEmpty() ? Run() : runs.first().substr(0, 1);

    if (kind == Kind::PostgreSQL) {
        // The pairs and characters are indexed in lower case, and looked up by the
        // typed text's lower case: like (ilike) compares the two texts' lower case, so
        // a row it finds holds every pair and character of the text's.
        const PostgresPairs pairs = postgresPairs(t, c);
        // The trigram index serves any look-up with three characters in a row by itself.
        // It is of the column itself, or on a database whose like lowers otherwise than
        // pg_trgm of the column's lower case (createPostgresTrigramIndex()): the look-up
        // names both, each as exact as the plain like, and the server uses the one there.
        if (!pairs.indexed || (!pairs.first && trigram)) {
            if (!pairs.indexed) return {plain, {pattern}};
            const QString trigrams = QStringLiteral("%1.%2 like ?%3 and lower(%1.%2) like lower(?)%3");
            if (!longRun) return {trigrams.arg(a, c, escape), {pattern, pattern}};
            // A long run through the trigram index by its first characters.
            const QString run = likeLiteral(textOf(stretch), true);
            return {trigrams.arg(a, c, QStringLiteral(" escape '\\'")) + QStringLiteral(" and (%1.%2 || '') like ?").arg(a, c) +
                        escape,
                    {run, run, pattern}};
        }
        if (stretch.empty()) {
            // One character: the rows that hold it, through its own index where there is one.
            if (one.empty() || !findIn(charSearchTables(), t, c)) return {plain, {pattern}};
            return {QStringLiteral("public.folium_chars(pg_catalog.lower(%1.%2)) operator(pg_catalog.@>) "
                                   "public.folium_chars(pg_catalog.lower(?)) and (%1.%2 || '') like ?")
                            .arg(a, c) + escape,
                    {textOf(one), pattern}};
        }
        // The like is written so that no plan reads the trigram index for it: for two
        // characters that index would give every row.
        // The index's routines named by schema, as its expression names them: no
        // routine named alike on the session's path stands in for them.
        return {QStringLiteral("public.folium_bigrams(pg_catalog.lower(%1.%2)) operator(pg_catalog.@>) "
                               "public.folium_bigrams(pg_catalog.lower(?)) and (%1.%2 || '') like ?")
                        .arg(a, c) + escape,
                {textOf(stretch), pattern}};
    }

    const TextSearchTable* withTrigrams = findSearchTable(t, c);
    const TextSearchTable* indexed = withTrigrams ? withTrigrams : findIn(pairSearchTables(), t, c);
    if (!indexed) return {plain, {pattern}};
    const QString b = base(*indexed);
    const QString doc = b + (withTrigrams ? QStringLiteral("_trgm_doc") : QStringLiteral("_pairs_doc"));
    // The indexes hold the texts as they stand; a character of the text is looked up
    // in each case form that like takes for it (like_case_forms.h).
    // Runs of three characters or more: the rows whose trigrams hold each run as a
    // phrase of the column (the index folds case, so it finds every row like finds,
    // and a few more that like then drops). A phrase is looked up in the index alone;
    // the index's own like reads every candidate's text again.
    if (withTrigrams) {
        const QString query = sqliteTrigramQuery(c, runs);
        if (!query.isEmpty())
            return {QStringLiteral("%1.%2 in (select ref from %3 where doc in "
                                   "(select rowid from %4_trgm where %4_trgm match ?)) and %5")
                        .arg(a, indexed->key, doc, b, plain),
                    {query, pattern}};
    }
    if (!stretch.empty()) {
        // Pairs of characters of the text's lower case (at most three): the rows whose
        // pairs hold each in a case form that like takes. A pair that may stand inside
        // one character's lower case is no pair of the text as it stands.
        const QChar tag = sqlitePairTag(*indexed, c);
        const Run lowered = likeLowered(stretch);
        QStringList all;
        QVariantList binds;
        for (size_t i = 0; i + 1 < lowered.size() && all.size() < 3; ++i) {
            if (withinOneCharacter(lowered[i], lowered[i + 1])) continue;
            all << QStringLiteral("'(' || ") + sqliteCaseWords(tag, lowered.substr(i, 2), &binds) +
                       QStringLiteral(" || ')'");
        }
        binds << pattern;
        if (!all.isEmpty())
            return {QStringLiteral("%1.%2 in (select ref from %3 where doc in "
                                   "(select rowid from %4_pairs where %4_pairs match (%5))) and %6")
                        .arg(a, indexed->key, doc, b, all.join(QStringLiteral(" || ' AND ' || ")), plain),
                    binds};
    }
    // One character: the rows whose characters hold it (the first of its lower case) in
    // a case form that like takes.
    if (const TextSearchTable* chars = findIn(charSearchTables(), t, c); chars && !one.empty()) {
        QVariantList binds;
        const QString words = sqliteCaseWords(sqlitePairTag(*chars, c), likeLowered(one).substr(0, 1), &binds);
        binds << pattern;
        return {QStringLiteral("%1.%2 in (select ref from %3_trgm_doc where doc in "
                               "(select rowid from %3_chars where %3_chars match (%4))) and %5")
                    .arg(a, chars->key, base(*chars), words, plain),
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
        const bool foldsAsLike = trigramsFoldAsLike(db);
        for (const TextSearchTable& t : moreTextSearchTables())
            for (const QString& c : t.columns) {
                if (trigrams) createPostgresTrigramIndex(db, t.table, c, foldsAsLike);
                createPostgresGramIndex(db, t.table, c, kPairs);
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
        createGramRoutine(db, kChars);
        for (const TextSearchTable& t : charSearchTables())
            for (const QString& c : t.columns) createPostgresGramIndex(db, t.table, c, kChars);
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
    createGramRoutine(db, kPairs);
    for (const TextSearchTable& t : textSearchTables())
        for (const QString& c : t.columns) createPostgresGramIndex(db, t.table, c, kPairs);
}

namespace {

// PostgreSQL: the indexes of g made where they are missing, of every column the
// programs index so.
void createGramIndexes(Database& db, const Grams& g) {
    QList<const QList<TextSearchTable>*> lists{&charSearchTables()};
    if (g.width == 2) lists = {&textSearchTables(), &pairSearchTables(), &moreTextSearchTables()};
    for (const auto* list : lists)
        for (const TextSearchTable& t : *list)
            for (const QString& c : t.columns) createPostgresGramIndex(db, t.table, c, g);
}

// PostgreSQL, on the catalogue's path: g's routine as the programs write it. One
// the programs would write in its place (the same signature and result) is
// replaced, keeping what it is to the indexes on it, which are built anew when it
// was written otherwise; anything else under the name goes with all that stands
// on it, and the routine and the programs' indexes are made again.
void remakeGramRoutine(Database& db, const Grams& g) {
    const QString name = gramRoutineName(g);
    const QString signature = QStringLiteral("public.%1(pg_catalog.text)").arg(name);
    const ResultTable others = db.select(
        QStringLiteral("select pg_catalog.format('public.%I(%s)', p.proname, pg_catalog.pg_get_function_identity_arguments(p.oid)) "
                       "from pg_catalog.pg_proc p where p.pronamespace operator(pg_catalog.=) 'public'::pg_catalog.regnamespace "
                       "and p.proname operator(pg_catalog.=) ? "
                       "and p.oid is distinct from pg_catalog.to_regprocedure(?) order by 1"),
        {name, signature});
    for (const QVariantList& row : others.rows)
        db.execute(QStringLiteral("drop routine if exists %1 cascade").arg(row.value(0).toString()));
    const ResultTable found = db.select(
        QStringLiteral(
            "select p.prokind operator(pg_catalog.=) 'f' and not p.proretset and p.proallargtypes is null "
            "  and p.prorettype operator(pg_catalog.=) 'pg_catalog.text[]'::pg_catalog.regtype "
            "  and p.proargnames is not distinct from array['t']::pg_catalog.text[], "
            "l.lanname operator(pg_catalog.=) 'sql' "
            "  and p.provolatile operator(pg_catalog.=) 'i' and p.proisstrict and not p.prosecdef "
            "  and not p.proleakproof and p.proparallel operator(pg_catalog.=) 's' and p.proconfig is null, "
            "p.prosrc operator(pg_catalog.=) ?, p.prosrc operator(pg_catalog.=) ? "
            "from pg_catalog.pg_proc p join pg_catalog.pg_language l on l.oid operator(pg_catalog.=) p.prolang "
            "where p.oid operator(pg_catalog.=) pg_catalog.to_regprocedure(?)"),
        {gramRoutineText(g), earlierGramRoutineText(g), signature});
    const bool replaceable = found.rowCount() == 1 && found.value(0, 0).toBool();
    const bool asWritten = replaceable && found.value(0, 1).toBool();
    if (asWritten && found.value(0, 2).toBool()) return;
    // An earlier version's gives what this one gives: its indexes stand.
    if (asWritten && found.value(0, 3).toBool()) {
        createGramRoutine(db, g);
        return;
    }
    if (replaceable) {
        createGramRoutine(db, g);
        const ResultTable indexes = db.select(QStringLiteral(
            "select distinct pg_catalog.format('%I.%I', n.nspname, c.relname) from pg_catalog.pg_depend d "
            "join pg_catalog.pg_class c on c.oid operator(pg_catalog.=) d.objid "
            "join pg_catalog.pg_namespace n on n.oid operator(pg_catalog.=) c.relnamespace "
            "where d.classid operator(pg_catalog.=) 'pg_catalog.pg_class'::pg_catalog.regclass "
            "and d.refclassid operator(pg_catalog.=) 'pg_catalog.pg_proc'::pg_catalog.regclass "
            "and d.refobjid operator(pg_catalog.=) pg_catalog.to_regprocedure(?) "
            "and c.relkind operator(pg_catalog.=) 'i' order by 1"),
            {signature});
        for (const QVariantList& row : indexes.rows)
            db.execute(QStringLiteral("reindex index %1").arg(row.value(0).toString()));
        return;
    }
    if (found.rowCount() == 1) db.execute(QStringLiteral("drop routine %1 cascade").arg(signature));
    createGramRoutine(db, g);
    createGramIndexes(db, g);
}

}  // namespace

void remakeGramRoutines(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    CatalogueAlone alone(db);
    remakeGramRoutine(db, kPairs);
    remakeGramRoutine(db, kChars);
}

void renewCaseFoldedSearch(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    QStringList renewed;
    auto renew = [&](const QList<TextSearchTable>& tables, const Grams& g) {
        for (const TextSearchTable& t : tables)
            for (const QString& c : t.columns) {
                const QString index = postgresGramIndex(t.table, c, g);
                const QVariant def = db.scalar(
                    QStringLiteral("select indexdef from pg_indexes where schemaname = current_schema() and indexname = ?"),
                    {index});
                if (def.isNull() || def.toString().contains(QLatin1String("lower("))) continue;
                db.execute(QStringLiteral("drop index %1").arg(index));
                createPostgresGramIndex(db, t.table, c, g);
                if (!renewed.contains(t.table)) renewed << t.table;
            }
    };
    renew(textSearchTables(), kPairs);
    renew(charSearchTables(), kChars);
    // The planner's figures for the new indexes' expressions, which it has none of yet.
    for (const QString& table : renewed) db.execute(QStringLiteral("analyze %1").arg(table));
}

void renewTrigramsForCollation(Database& db) {
    if (db.kind() != Kind::PostgreSQL || trigramsFoldAsLike(db)) return;
    QStringList renewed;
    for (const auto* list : {&textSearchTables(), &moreTextSearchTables()})
        for (const TextSearchTable& t : *list)
            for (const QString& c : t.columns) {
                const QString index = QStringLiteral("ix_%1_%2_trgm").arg(t.table, c);
                const QVariant def = db.scalar(
                    QStringLiteral("select indexdef from pg_indexes where schemaname = current_schema() and indexname = ?"),
                    {index});
                if (def.isNull() || def.toString().contains(QLatin1String("lower("))) continue;
                db.execute(QStringLiteral("drop index %1").arg(index));
                createPostgresTrigramIndex(db, t.table, c, false);
                if (!renewed.contains(t.table)) renewed << t.table;
            }
    // The planner's figures for the new indexes' expressions.
    for (const QString& table : renewed) db.execute(QStringLiteral("analyze %1").arg(table));
}

void createPairSearch(Database& db) {
    if (db.kind() == Kind::PostgreSQL) {
        for (const TextSearchTable& t : pairSearchTables())
            for (const QString& c : t.columns) createPostgresGramIndex(db, t.table, c, kPairs);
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
