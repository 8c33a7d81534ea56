#pragma once
// A look-up of the rows of one table that match a condition, in the order of the
// table's key, a page at a time: the first screen of a search list comes at once
// however many rows match, and the next page starts after the last key shown.
//
//   db::KeyOrderSearch s;
//   s.table = "sm"; s.alias = "a"; s.key = "kzh";
//   s.columns = "a.sm,a.zzmc,a.kzh";
//   s.walked = {"(a.sm || '') like ?", {"%历史%"}};          // tested row by row
//   s.indexed = db::likeCondition(db.kind(), "sm", "sm", "%历史%", "a");  // the same rows
//   ResultTable first = db::keyOrderPage(db, s, {}, 50);
//   ResultTable next = db::keyOrderPage(db, s, first.value(49, "kzh"), 50);
//   SqlCondition c = db::keyOrderCondition(s, {}, 100);     // for a statement of one's own:
//   db.select("select top 100 * from sm a where " + c.sql + " order by " + db::keyOrderSort(s), c.binds);
//
// A page is looked for in three ways in one statement: the rows that follow in key
// order are read (`walkRows` of them at most) and tested, which finds a common term's
// page after a few rows; only when that window holds too few, but a few, are the
// index's rows (`indexed`) among the keys up to `rangeRows` from the start asked
// for, sorted, which finds the page of a term in one title of a few hundred after
// reading only those rows; and only when those too are too few (or the window held
// fewer than a few), the index's rows past them: a term that is that rare has few
// rows. The rows are the same either way: those of
// `walked`, in key order. A page shorter than asked for is the last.

#include "common/db/result_table.h"
#include "common/db/search/text_search.h"

#include <QString>
#include <QVariant>

namespace folium::db {

class Database;

struct KeyOrderSearch {
    QString table;          // the table searched
    QString alias;          // the name the conditions give it
    QString key;            // its unique key, which orders the rows
    bool textKey = true;    // the key is text (ordered as text) rather than a number
    QString columns;        // the select list; it must hold the key
    SqlCondition walked;    // the condition tested on each row read in key order
    SqlCondition indexed;   // the same rows' condition as written for the index
    SqlCondition others;    // further conditions of both (empty sql: none)
    bool walk = true;       // false: `indexed` is a keyed look-up of a few rows, read at once
    int walkRows = 4000;    // the rows read in key order before the index is asked
    int rangeRows = 32000;  // the index asked first for the rows among this many keys (none: not above walkRows)
};

// The rangeRows a text search through the index takes on this database: SQLite
// reaches the index's rows through the list of keys the text's index gives, whatever
// the range of keys (it asks the index once, for every row), so it takes none there.
int textRangeRows(Kind kind);

// "<outer>.<key> in (...)": keys that hold the first `limit` rows whose key is past
// `after` (null: from the first), and up to as many again after them: the statement
// takes its first `limit` rows in key order. `outer` is the name the statement
// gives the table (the search's alias when empty).
SqlCondition keyOrderCondition(const KeyOrderSearch& search, const QVariant& after, int limit,
                               const QString& outer = {});

// The key order for a statement around keyOrderCondition(): written so that no plan
// reads the whole key's index in order to find the few keys of the condition.
QString keyOrderSort(const KeyOrderSearch& search, const QString& outer = {});

// Those rows' columns, in key order.
ResultTable keyOrderPage(Database& db, const KeyOrderSearch& search, const QVariant& after, int limit);

// Every matching row (those whose key is past `after`, when it is not null), in
// key order, in one statement: the rest of a list costs what the one statement
// costs, however many pages it is shown in. With a `limit` (0 or more), its first
// `limit` rows only, read as a capped list is (below).
ResultTable keyOrderAll(Database& db, const KeyOrderSearch& search, const QVariant& after = {}, int limit = -1);

// How many rows match (through the index); with a `limit` (0 or more), at most it,
// counted as a capped list is read (below), and no more rows than it are counted.
int keyOrderCount(Database& db, const KeyOrderSearch& search, int limit = -1);

// A capped list (its first `limit` rows) is read in windows of keys that follow one
// another, each read in key order and tested row by row (`walked`), so that a common
// term's cap is reached after as many rows as the one plain statement reads, and
// no plan sorts every matching row for it. The first window holds `walkRows` keys,
// but no more than it takes to tell the share of matches (256); the share of
// matches in a window tells how many keys the rest of the cap lies within, and the
// next window holds that many. Where a window's share is so low
// that the index's rows cost less than reading on, the index (`indexed`) is asked
// once for every row past it, at most as many as reading on would be worth: a rare
// term's rest comes through the index, and a term whose matches thin out past the
// first window through the index as soon as they do. The rows are those of
// `walked`, in key order, whichever way each part is read.

}  // namespace folium::db
