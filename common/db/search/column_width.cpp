#include "common/db/search/column_width.h"

#include "common/db/schema/table.h"

#include <QList>

namespace folium::db {

int columnWidth(const QString& table, const QString& column) {
    const Column* c = findColumn(table, column);
    return c && c->type == ColumnType::Text ? c->length : 0;
}

int patternLeastLength(const QString& pattern, bool escaped) {
    // The pattern as like compares it, in lower case: a code point, or any one ("_"),
    // each standing for one code point of the text's lower case.
    constexpr char32_t kAny = 0xFFFFFFFF;
    QList<char32_t> units;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (escaped && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            c = pattern[++i];
        } else if (c == QLatin1Char('%')) {
            continue;
        } else if (c == QLatin1Char('_')) {
            units << kAny;
            continue;
        }
        // The databases count characters; a lone surrogate counts as one.
        if (c.isHighSurrogate() && i + 1 < pattern.size() && pattern[i + 1].isLowSurrogate()) {
            for (const uint u : pattern.mid(i++, 2).toLower().toUcs4()) units << u;
        } else if (c.isSurrogate()) {
            units << c.unicode();
        } else {
            for (const uint u : QString(c).toLower().toUcs4()) units << u;
        }
    }
    // Each character of the text lowers to one code point, but "İ", which lowers to "i"
    // and a combining dot above: two in a row of those (or "_") may stand in one.
    auto startsDottedI = [&](char32_t u) { return u == kAny || u == U'i'; };
    auto endsDottedI = [&](char32_t u) { return u == kAny || u == U'\u0307'; };
    int least = 0;
    for (qsizetype i = 0; i < units.size(); ++i) {
        ++least;
        if (i + 1 < units.size() && startsDottedI(units[i]) && endsDottedI(units[i + 1])) ++i;
    }
    return least;
}

bool patternFitsColumn(const QString& table, const QString& column, const QString& pattern, bool escaped) {
    const int width = columnWidth(table, column);
    // Cheap first: a pattern of no more halves than the width always fits.
    if (width <= 0 || pattern.size() <= width) return true;
    return patternLeastLength(pattern, escaped) <= width;
}

}  // namespace folium::db
