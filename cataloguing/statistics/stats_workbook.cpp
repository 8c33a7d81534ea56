/*
 * Turns the statistics windows' grid texts into workbook cells. put parses one text by its
 * column's kind and falls back to plain text. The two writers lay the grid out from a fixed top
 * corner and save the book once, after every cell is set.
 */
#include "cataloguing/statistics/stats_workbook.h"

#include "common/money/decimal.h"
#include "common/workbook/workbook.h"

namespace folium::stats {

namespace {

// Writes one cell. A Count is the trimmed text as a whole number, an Amount is a parsed Money, and
// a Percent is a two-place scaled value divided by 100, so "4.35" gives 435 and then 4.35. A Text
// cell, and any text that fails its parse, is written as text.
void put(workbook::Workbook& book, int row, int column, const QString& text, CellKind kind) {
    // An empty text writes nothing, so the sheet has no cell there at all.
    if (text.isEmpty()) return;
    bool ok = false;
    switch (kind) {
    case CellKind::Count: {
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (ok) return book.setInteger(row, column, n);
        break;
    }
    case CellKind::Amount:
        if (const std::optional<Money> m = Money::parse(text)) return book.setMoney(row, column, *m);
        break;
    case CellKind::Percent:
        if (const std::optional<qint64> h = parseScaled(text, 2)) return book.setNumber(row, column, *h / 100.0);
        break;
    case CellKind::Text:
        break;
    }
    book.setText(row, column, text);
}

}  // namespace

void writeClassWorkbook(const QString& fileName, const QString& title, const QString& infoLine,
                        const GridTexts& grid) {
    static const QList<CellKind> kinds = {CellKind::Text,   CellKind::Text,    CellKind::Count,  CellKind::Count,
                                          CellKind::Amount, CellKind::Percent, CellKind::Percent};
    workbook::Workbook book;
    book.setText(1, 1, title);
    book.setText(3, 1, infoLine);
    for (int r = 0; r < grid.size(); ++r) {
        const QStringList& cells = grid[r];
        for (int c = 0; c < cells.size(); ++c) {
            // Grid column 1 is skipped and column 0 goes to sheet column 1, so grid columns 2 … 6
            // keep their numbers and land in B … F.
            if (c == 1) continue;
            put(book, r + 4, c == 0 ? 1 : c, cells[c], r == 0 ? CellKind::Text : kinds.value(c, CellKind::Text));
        }
    }
    book.save(fileName);
}

void writeListWorkbook(const QString& fileName, const QString& title, const GridTexts& grid,
                       const QList<CellKind>& kinds) {
    workbook::Workbook book;
    book.setText(1, 1, title);
    // Grid row r, column c goes to sheet row r + 2, column c + 1, so the headings sit in row 2 and
    // row 1 holds only the title.
    for (int r = 0; r < grid.size(); ++r)
        for (int c = 0; c < grid[r].size(); ++c)
            put(book, r + 2, c + 1, grid[r][c], r == 0 ? CellKind::Text : kinds.value(c, CellKind::Text));
    book.save(fileName);
}

}  // namespace folium::stats
