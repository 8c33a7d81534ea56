#pragma once
// Field tables written as lists of rows for the editor's tests.

#include "cataloguing/marc/field_table.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "common/testing/qt_printers.h"

namespace folium::editor::testing {

// One row: tag, code, data, indicators; `start` opens a field of its own.
struct R {
    const char* tag;
    const char* code;
    const char* data = "";
    const char* ind = "  ";
    bool start = false;
};

inline marc::MarcFieldTable tableOf(std::initializer_list<R> given) {
    std::vector<marc::MarcRow> rows;
    for (const R& r : given) {
        marc::MarcRow row;
        row.tag = QString::fromUtf8(r.tag);
        row.code = QString::fromUtf8(r.code);
        row.data = QString::fromUtf8(r.data);
        row.indicators = marc::isControlTag(row.tag) ? QString() : QString::fromUtf8(r.ind);
        row.fieldName = QStringLiteral("名") + row.tag;
        row.subfieldName = row.code.isEmpty() ? QString() : QStringLiteral("子") + row.code;
        row.fieldStart = r.start;
        rows.push_back(row);
    }
    marc::MarcFieldTable table;
    table.setRows(rows);
    return table;
}

// "tag$code" of every row, in order; a field's first row is written "|tag$code".
inline QStringList layoutOf(const marc::MarcFieldTable& table, const std::vector<int>& ids) {
    QStringList out;
    for (int i = 0; i < table.rowCount(); ++i) {
        const bool opens = i == 0 || ids[i] != ids[i - 1];
        out << (opens ? QStringLiteral("|") : QString()) + table.row(i).tag + QLatin1Char('$') + table.row(i).code;
    }
    return out;
}

}  // namespace folium::editor::testing
