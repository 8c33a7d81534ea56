#include "common/db/column_width.h"

#include "common/db/schema/table.h"

namespace folium::db {

int columnWidth(const QString& table, const QString& column) {
    const Column* c = findColumn(table, column);
    return c && c->type == ColumnType::Text ? c->length : 0;
}

int patternLeastLength(const QString& pattern, bool escaped) {
    int least = 0;
    // The databases count characters; a lone surrogate counts as one.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (escaped && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            ++i;
        } else if (c == QLatin1Char('%')) {
            continue;
        }
        // A combining dot above may stand inside one character of the text (like
        // lowers "İ" to "i" and that dot): it takes no room of its own.
        if (pattern[i] == QChar(0x0307)) continue;
        if (pattern[i].isHighSurrogate() && i + 1 < pattern.size() && pattern[i + 1].isLowSurrogate()) ++i;
        ++least;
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
