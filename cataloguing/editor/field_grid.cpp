/*
 * Edits the layout of a MARC field table without merging fields, by working with field numbers
 * instead of tags alone. FieldIds gives each tagged row the number of its field. Each editing
 * function pairs every row with its number, changes the row list and rebuilds the table, setting a
 * row's start mark wherever the number differs from the row above. A new field gets a number above
 * all existing ones, and a new subfield takes its neighbour's number, so adjacent fields of one
 * tag stay apart. FieldRange and the captions only read the table.
 */
#include "cataloguing/editor/field_grid.h"

#include <stdexcept>

namespace folium::editor {

using marc::MarcFieldTable;
using marc::MarcRow;

namespace {

// These two tags get a caption with no bracketed indicators: "001  name" instead of "200[1 ]
// name".
bool isCaptionOnlyTag(const QString& tag) {
    return tag == QLatin1String("001") || tag == QLatin1String("005");
}

// Rows that begin a field get the start mark, the others lose it, by the
// field numbers given (one per row).
void markFields(MarcFieldTable& table, const std::vector<int>& ids) {
    // Row 0 keeps any existing mark and gains one when it is tagged. Each later row is marked
    // exactly when its number differs from the row above, so three 701 rows numbered 1, 1, 2 are
    // marked on rows 0 and 2. `ids` needs one entry per row.
    for (int i = 0; i < table.rowCount(); ++i)
        table.row(i).fieldStart = i == 0 ? table.row(0).fieldStart || ids[0] >= 0 : ids[i] != ids[i - 1];
}

// Rebuilds the table from rows that each carry a field number.
void rebuild(MarcFieldTable& table, std::vector<std::pair<MarcRow, int>> rows) {
    std::vector<MarcRow> plain;
    std::vector<int> ids;
    plain.reserve(rows.size());
    for (auto& [row, id] : rows) {
        plain.push_back(std::move(row));
        ids.push_back(id);
    }
    // The rows are set before marking so that the marks fall on the final order; an empty list
    // skips marking, because markFields reads ids[0].
    table.setRows(std::move(plain));
    if (!rows.empty()) markFields(table, ids);
}

// Sets *nextId one past the highest number, or 0 when no row is tagged, so a new number never
// joins an existing field.
std::vector<std::pair<MarcRow, int>> numbered(const MarcFieldTable& table, int* nextId) {
    const std::vector<int> ids = FieldIds(table);
    std::vector<std::pair<MarcRow, int>> rows;
    int top = -1;
    for (int i = 0; i < table.rowCount(); ++i) {
        rows.emplace_back(table.row(i), ids[i]);
        top = std::max(top, ids[i]);
    }
    *nextId = top + 1;
    return rows;
}

void requireRow(const MarcFieldTable& table, int row) {
    if (row < 0 || row >= table.rowCount()) throw std::out_of_range("下标越界");
}

}  // namespace

QString FieldCaption(const MarcRow& row) {
    if (isCaptionOnlyTag(row.tag)) return row.tag + QStringLiteral("  ") + row.fieldName;
    return row.tag + QLatin1Char('[') + row.indicators + QStringLiteral("] ") + row.fieldName;
}

QString SubfieldCaption(const MarcRow& row) {
    return row.code + QLatin1Char(' ') + row.subfieldName;
}

std::vector<int> FieldIds(const MarcFieldTable& table) {
    std::vector<int> ids(table.rowCount(), -1);
    int id = -1;
    for (int i = 0; i < table.rowCount(); ++i) {
        const MarcRow& row = table.row(i);
        if (row.tag.isEmpty()) continue;
        // A row continues the field above only when that row is tagged with the same tag and this
        // row has no start mark. Tags 200, 701 (marked), 701, 701 (marked) give 0, 1, 1, 2, and
        // untagged rows keep -1.
        const bool continues = i > 0 && ids[i - 1] >= 0 && table.row(i - 1).tag == row.tag && !row.fieldStart;
        ids[i] = continues ? ids[i - 1] : ++id;
    }
    return ids;
}

std::pair<int, int> FieldRange(const MarcFieldTable& table, int row) {
    requireRow(table, row);
    const std::vector<int> ids = FieldIds(table);
    int first = row, last = row;
    if (ids[row] < 0) return {row, row};
    while (first > 0 && ids[first - 1] == ids[row]) --first;
    while (last + 1 < table.rowCount() && ids[last + 1] == ids[row]) ++last;
    return {first, last};
}

void InsertFieldRow(MarcFieldTable& table, int& position, bool fieldColumn, bool insertMode, const QString& caption,
                    const QString& valueList, const QString& value) {
    // `position` is a grid row, one above the table index, so grid row 0 (the heading) becomes -1
    // and throws.
    const int current = position - 1;
    requireRow(table, current);
    int nextId = 0;
    auto rows = numbered(table, &nextId);
    const MarcRow& cur = table.row(current);

    if (fieldColumn) {
        const QString tag = caption.left(3);
        const QString name = caption.mid(4);
        // An untagged current row is replaced in place and gets a fresh number; `position` is left
        // as it was, and the row holds only tag, name and value list.
        if (cur.tag.isEmpty()) {
            MarcRow filled;
            filled.tag = tag;
            filled.fieldName = name;
            filled.fieldValueList = valueList;
            rows[current] = {filled, nextId};
            rebuild(table, std::move(rows));
            return;
        }
        const auto [first, last] = FieldRange(table, current);
        int at;
        // For rows 001, 200$a, 200$f, grid row 3 names 200$f, whose field is 1..2. Insert puts the
        // new field at 1 and sets position to 2, so it points at the new row. Append puts it at 3
        // and sets position to 3.
        if (insertMode) {
            position = first + 1;
            at = first;
        } else {
            position = last + 1;
            at = last + 1;
        }
        MarcRow added;
        added.tag = tag;
        added.fieldName = (!insertMode && tag == cur.tag) ? cur.fieldName : name;
        added.fieldValueList = valueList;
        added.data = value;
        rows.insert(rows.begin() + at, {added, nextId});
        rebuild(table, std::move(rows));
        return;
    }

    if (cur.code.isEmpty()) {
        MarcRow& filled = rows[current].first;
        filled.code = caption.left(1);
        filled.subfieldName = caption.mid(2);
        filled.subfieldValueList = valueList;
        filled.data = value;
        rebuild(table, std::move(rows));
        return;
    }
    // A new subfield copies the current row's field-level values and its field number, so it joins
    // that field. Placed ahead of the field's first row, it becomes the marked first row after the
    // rebuild.
    MarcRow added;
    added.tag = cur.tag;
    added.fieldName = cur.fieldName;
    added.fieldValueList = cur.fieldValueList;
    added.indicators = cur.indicators;
    added.mandatory = cur.mandatory;
    added.code = caption.left(1);
    added.subfieldName = caption.mid(2);
    added.subfieldValueList = valueList;
    added.data = value;
    const int id = rows[current].second;
    rows.insert(rows.begin() + (insertMode ? current : current + 1), {added, id});
    rebuild(table, std::move(rows));
}

void DeleteFieldRows(MarcFieldTable& table, int row) {
    requireRow(table, row);
    const auto [first, last] = FieldRange(table, row);
    int nextId = 0;
    auto rows = numbered(table, &nextId);
    rows.erase(rows.begin() + first, rows.begin() + last + 1);
    if (rows.empty()) {
        table.clear();
        return;
    }
    rebuild(table, std::move(rows));
}

void DeleteSubfieldRow(MarcFieldTable& table, int row) {
    requireRow(table, row);
    // A single row is emptied rather than removed, and keeps its tag, field name and field value
    // list.
    if (table.rowCount() == 1) {
        MarcRow& only = table.row(0);
        only.code.clear();
        only.subfieldName.clear();
        only.subfieldValueList.clear();
        only.data.clear();
        only.indicators.clear();
        only.mandatory.clear();
        return;
    }
    int nextId = 0;
    auto rows = numbered(table, &nextId);
    // Numbers from before the erase survive the rebuild, so removing a row between two fields of
    // one tag keeps those fields apart.
    rows.erase(rows.begin() + row);
    rebuild(table, std::move(rows));
}

std::pair<int, int> SetFieldIndicators(MarcFieldTable& table, int row, const QString& indicators) {
    const auto range = FieldRange(table, row);
    for (int i = range.first; i <= range.second; ++i) table.row(i).indicators = indicators;
    return range;
}

}  // namespace folium::editor
