#pragma once
// How many characters a text column of the schema holds, and whether a search term
// can be found in it at all. A term longer than the column could never match as a
// part of its value: the searches answer "no rows" for it at once instead of
// reading an index with it (the boxes take no more than the width in the first place,
// see common/widgets/typed_search.h).
//
//   db::columnWidth("sm", "sm")                          500
//   db::patternFitsColumn("sm", "isbn", "%" + term + "%") false for a term of 51 characters
//   if (!fits) condition = {db::noRowCondition(), {}};

#include <QString>

namespace folium::db {

// A column of the schema by its table's name and its own (both empty: none).
struct TextColumn {
    QString table;
    QString column;
};

// The width of a text column of the schema (case-insensitive names); 0 where the
// column has no limit or is not a text column of the schema.
int columnWidth(const QString& table, const QString& column);

// The fewest characters of a text that a like pattern matches: every character but %
// counts, and with `escaped` a character after a backslash is one; like compares lower
// cases, where "İ" is "i" and a combining dot above, so an "i" or "_" followed by a
// combining dot or "_" may match one "İ" ("__" one character, "___" two).
int patternLeastLength(const QString& pattern, bool escaped);

// Whether a value of the column could match the pattern: false only when the
// pattern needs more characters than the column holds.
bool patternFitsColumn(const QString& table, const QString& column, const QString& pattern, bool escaped = false);

// The condition of a search that can find nothing.
inline QString noRowCondition() { return QStringLiteral("1 = 0"); }

}  // namespace folium::db
