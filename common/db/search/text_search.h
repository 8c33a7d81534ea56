#pragma once
// Look-ups by a part of a title, an author or a reader's name ("like '%' + text + '%'")
// that use an index instead of reading the whole table.
//
// The title and author columns of the catalogue (sm, and its ISBN) and of the
// copy-cataloguing pool (tsm) have trigram indexes:
//   PostgreSQL  GIN indexes with pg_trgm's gin_trgm_ops, which the server uses for
//               `column like ?` by itself; on a database whose collation lowers
//               otherwise than pg_trgm (ICU's: a word's last capital sigma to ς),
//               of the column's lower case, for `lower(column) like lower(?)`;
//   SQLite      an FTS5 table with the trigram tokenizer, <table>_trgm, over a copy
//               of the columns in <table>_trgm_doc, both kept by triggers on the
//               table; a look-up must name it, which likeCondition() does: the
//               pattern's runs of three characters or more as phrases of the
//               column (a match read from the index alone), then like itself.
//
//   const db::SqlCondition c = db::likeCondition(db.kind(), "sm", "sm", "%" + text + "%", "a");
//   db.select("select a.kzh, a.sm from sm a where " + c.sql, c.binds);
//
// A pattern without three characters in a row between its wildcards goes through an
// index of pairs of characters instead: on PostgreSQL the same columns' GIN indexes
// of folium_bigrams(lower()) ("%王伟%"); on SQLite <table>_pairs (createPairSearch()).
// The readers' names (pairSearchTables()) have only an index of pairs, used for any
// pattern with two characters in a row.
//
// The rows found are exactly those of "a.sm like ?" on either database, for letters
// of every script: the index only narrows the rows that like then tests, and never
// leaves out one that like finds. Like compares the texts' lower case: PostgreSQL's
// indexes of pairs and characters hold the lower case, looked up by the typed text's
// lower case as the server makes it; SQLite's hold the texts as they stand, looked up
// in every case form that like takes for each character (like_case_forms.h). A
// pattern without two characters to go by goes through the index of single
// characters of charSearchTables(); where there is none it reads the table, or on
// SQLite the catalogue's narrow copy of the indexed columns. Whatever the pattern
// holds (quotes, braces, column names, operators, a half of a surrogate pair) is
// looked up as text, never read as the index's query syntax.

#include "common/db/dialect.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace folium::db {

class Database;

// A table with an index of its texts: the key that finds its rows and the indexed columns.
struct TextSearchTable {
    QString table;
    QString key;
    QStringList columns;
    QString name{};  // what SQLite's tables of the index are named after (the table's name when empty)
};
const QList<TextSearchTable>& textSearchTables();
// The catalogue's other searched columns (class number, series, publisher, date of
// publication, series author, subject), indexed as above by createMoreTextSearch()
// (their pairs on PostgreSQL in lower case, as the readers' names);
// on SQLite in tables of their own, sm_more_trgm, sm_more_trgm_doc and sm_more_pairs.
const QList<TextSearchTable>& moreTextSearchTables();
// A table whose columns have an index of pairs of characters only: the readers'
// names. (Not their units: a part of a unit's name is held by thousands of readers,
// whose first screen in card-number order is found soonest without an index.)
const QList<TextSearchTable>& pairSearchTables();

// Columns with an index of their single characters, for look-ups without two
// characters to go by (a rare character is found without reading the table): the
// catalogue's titles and authors, and its other searched columns:
//   PostgreSQL  GIN indexes of folium_chars(lower(column));
//   SQLite      a contentless FTS5 table <name>_chars (sm_chars, sm_more_chars) with a
//               row per row of the narrow copy <name>_trgm_doc, one word per
//               character, kept like the pairs.
const QList<TextSearchTable>& charSearchTables();

// Creates the trigram indexes of textSearchTables() and indexes the rows already
// there. PostgreSQL: when the pg_trgm extension cannot be created (not installed,
// no right to), no trigram index is made and look-ups read the table. Run it
// inside the transaction that creates or upgrades the schema.
void createTextSearch(Database& db);

// PostgreSQL: the function folium_bigrams() and the indexes of pairs of characters of
// textSearchTables() (folium_bigrams(lower(column))), for a new database and the
// upgrade step that adds them; nothing on SQLite. A step that makes sm or tsm anew on
// PostgreSQL calls it again.
void createBigramSearch(Database& db);

// PostgreSQL: folium_bigrams() and folium_chars() made as the programs write them,
// whatever a backup or the library's owner left under their names, for a restore
// and an upgrade. One rewritten in place is replaced and the indexes on it built
// anew; one of another kind or signature is dropped with what stands on it, and
// the indexes of pairs and characters made again. Needs the tables' owner; throws
// DbError. Nothing on SQLite.
void remakeGramRoutines(Database& db);

// PostgreSQL: the indexes of pairs of characters of textSearchTables() and of single
// characters of charSearchTables() that hold the texts as they stand, made anew in
// lower case; nothing on SQLite, whose indexes stay as they are.
void renewCaseFoldedSearch(Database& db);

// PostgreSQL: on a database whose like lowers the texts otherwise than pg_trgm (a
// collation of ICU), the trigram indexes of the columns as they stand made anew over
// their lower case; nothing elsewhere, nor on SQLite.
void renewTrigramsForCollation(Database& db);

// Pairs of characters, for look-ups too short for a trigram and for the columns of
// pairSearchTables(); made after the above:
//   PostgreSQL  GIN indexes of folium_bigrams(lower(column)) of pairSearchTables();
//   SQLite      a contentless FTS5 table <table>_pairs with a row per row of the
//               table's narrow copy (<table>_trgm_doc, or for pairSearchTables() a
//               <table>_pairs_doc kept by triggers <table>_copy_ai/_ad/_au), one word
//               per pair of characters, kept by triggers on the copy with SQLite's own
//               functions only; filled from the rows there.
void createPairSearch(Database& db);

// The trigram and pair indexes of moreTextSearchTables(), those that are missing, filled
// from the rows there; after the above (PostgreSQL: without pg_trgm, only the pairs).
void createMoreTextSearch(Database& db);

// The indexes of single characters of charSearchTables(), those that are missing,
// filled from the rows there; after createTextSearch().
void createCharSearch(Database& db);

// Drops the trigram indexes and makes them anew from the rows there, with SQLite's
// pairs of sm and tsm where they were there. For an upgrade step that rebuilds sm or
// tsm (SQLite drops a table's triggers with it): call it once the table is back. A
// step that rebuilds reader on SQLite makes its copy's triggers anew itself.
void rebuildTextSearch(Database& db);

struct SqlCondition {
    QString sql;         // a condition with "?" markers
    QVariantList binds;  // their values, in order
};

// "<alias>.<column> like <pattern>", through the trigram index where `table`.`column`
// has one. `alias` is the name the statement gives the table (the table's own name
// when empty). The names are our own code's, never input: a name that is not a
// plain SQL name throws DbError.
SqlCondition likeCondition(Kind kind, const QString& table, const QString& column, const QString& pattern,
                           const QString& alias = {});

// The same for "<alias>.<column> holds the typed text": %, _ and \ in `text` are only
// text ("like ? escape '\'" where it holds one of them).
SqlCondition containsCondition(Kind kind, const QString& table, const QString& column, const QString& text,
                               const QString& alias = {});

}  // namespace folium::db
