/*
 * Keeps the rows of the field table consistent. Each row's rowNumber equals its index, and the
 * fieldStart marks still separate adjacent fields of one tag after inserts and removals. The table
 * never has zero rows: clearing leaves one empty row numbered "0".
 */
#include "cataloguing/marc/field_table.h"
#include <stdexcept>

namespace folium::marc {


QString& MarcRow::column(int c) {
    switch (c) {
    case Tag: return tag;
    case FieldName: return fieldName;
    case FieldValueList: return fieldValueList;
    case RowNumber: return rowNumber;
    case Code: return code;
    case SubfieldName: return subfieldName;
    case SubfieldValueList: return subfieldValueList;
    case Data: return data;
    case Indicators: return indicators;
    case Mandatory: return mandatory;
    }
    // An index outside the ten columns throws.
    throw std::out_of_range("MarcRow::column");
}

// The const overload reuses the switch. Nothing is written through the cast.
const QString& MarcRow::column(int c) const { return const_cast<MarcRow*>(this)->column(c); }

MarcFieldTable::MarcFieldTable() { clear(); }

void MarcFieldTable::clear() {
    rows_.assign(1, MarcRow{});
    rows_[0].rowNumber = QStringLiteral("0");
}

void MarcFieldTable::setRows(std::vector<MarcRow> rows) {
    if (rows.empty()) {
        clear();
        return;
    }
    rows_ = std::move(rows);
    renumberFrom(0);
}

void MarcFieldTable::insertRow(int at, MarcRow row) {
    if (at < 0 || at > rowCount()) throw std::out_of_range("MarcFieldTable::insertRow");
    // For example, with rows 200 (marked), 701 (marked), 701: an unmarked 701 inserted at 1 sits
    // behind 200, so it takes the mark from row 1. Inserted at 2 instead, it sits behind 701 and
    // joins that field.
    if (!row.fieldStart && at < rowCount()) {
        MarcRow& next = rows_[at];
        const bool behindSameTag = at > 0 && rows_[at - 1].tag == row.tag;
        if (next.fieldStart && next.tag == row.tag && !behindSameTag) {
            next.fieldStart = false;
            row.fieldStart = true;
        }
    }
    rows_.insert(rows_.begin() + at, std::move(row));
    renumberFrom(at);
}

void MarcFieldTable::removeRow(int at) {
    if (at < 0 || at >= rowCount()) throw std::out_of_range("MarcFieldTable::removeRow");
    // The only row is emptied rather than erased, so the table keeps its single row.
    if (rowCount() == 1) {
        clear();
        return;
    }
    // For example, removing a marked 701 followed by another 701 moves the mark to that next row,
    // so the field does not merge with a 701 field before it.
    const bool passMark = rows_[at].fieldStart && at + 1 < rowCount() && rows_[at + 1].tag == rows_[at].tag;
    if (passMark) rows_[at + 1].fieldStart = true;
    rows_.erase(rows_.begin() + at);
    renumberFrom(at);
}

void MarkRowsAsWritten(MarcFieldTable& table) {
    int written = 0;
    for (int i = 0; i < table.rowCount(); ++i) {
        MarcRow& row = table.row(i);
        // Rows without data get -1 because only rows with data are written. For example, data "a",
        // "", "b" gives 0, -1, 1.
        row.readAt = row.data.isEmpty() ? -1 : written++;
    }
}

void MarcFieldTable::renumberFrom(int index) {
    // Rows before the index keep their positions, so only the index and the rows after it are
    // renumbered.
    for (int i = index; i < rowCount(); ++i) rows_[i].rowNumber = QString::number(i);
}

}  // namespace folium::marc
