#pragma once
// Tables written as text for the merge's tests: "200a围城 200f钱钟书 701a钱 |7014著"
// gives per row its tag, code and data, a field opening at a new tag or where
// "|" says; a row may say the row as read it is ("3=7014甲") or that it is an
// addition ("+7019乙"), else it is the next row as read.

#include "cataloguing/marc/field_table.h"

#include <QStringList>

#include <vector>

namespace folium::catsave::testing {

inline marc::MarcFieldTable table(const char* written) {
    std::vector<marc::MarcRow> rows;
    int next = 0;  // the next row as read
    for (QString token : QString::fromUtf8(written).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        marc::MarcRow r;
        r.readAt = next;
        if (token.startsWith(QLatin1Char('+'))) {
            r.readAt = -1;
            token = token.mid(1);
        } else if (const int eq = token.indexOf(QLatin1Char('=')); eq > 0) {
            r.readAt = token.left(eq).toInt();
            token = token.mid(eq + 1);
        }
        if (r.readAt >= 0) next = r.readAt + 1;
        r.fieldStart = rows.empty() || token.startsWith(QLatin1Char('|'));
        if (token.startsWith(QLatin1Char('|'))) token = token.mid(1);
        r.tag = token.left(3);
        r.code = token.mid(3, 1);
        r.data = token.mid(4);
        r.indicators = QStringLiteral("  ");
        r.fieldStart = r.fieldStart || rows.back().tag != r.tag;
        rows.push_back(r);
    }
    marc::MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// Rows as "200a围城", a field's first row marked "|".
inline QString rowsOf(const std::vector<marc::MarcRow>& rows) {
    QStringList out;
    for (const marc::MarcRow& r : rows) out << (r.fieldStart ? QStringLiteral("|") : QString()) + r.tag + r.code + r.data;
    return out.join(QLatin1Char(' '));
}

}  // namespace folium::catsave::testing
