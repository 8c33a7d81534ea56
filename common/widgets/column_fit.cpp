#include "common/widgets/column_fit.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace folium::ui {

namespace {

// The width the heading of `column` needs; 0 when it has none.
int headingWidth(const QTableView& view, int column) {
    const QAbstractItemModel* model = view.model();
    if (!model || column < 0 || column >= model->columnCount()) return 0;
    if (!view.horizontalHeader()->isHidden()) {
        if (model->headerData(column, Qt::Horizontal).toString().isEmpty()) return 0;
        return view.horizontalHeader()->sectionSizeHint(column);
    }
    // Headings in row 0, each in its own font (bold in the flex grids).
    if (model->rowCount() < 1) return 0;
    const QModelIndex cell = model->index(0, column);
    const QString text = model->data(cell).toString();
    if (text.isEmpty()) return 0;
    const QVariant font = model->data(cell, Qt::FontRole);
    return cellTextWidth(view, font.isValid() ? font.value<QFont>() : view.font(), text);
}

}  // namespace

int cellTextWidth(const QTableView& view, const QFont& font, const QString& text) {
    // As the item delegate lays a cell's text out: a margin either side, and
    // the grid line that the column's width includes. The text's advance is
    // fractional and the style cuts a text that passes its room by any part of
    // a pixel, so the advance is rounded up.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    qreal widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(line));
    return int(std::ceil(widest)) + 2 * margin + (view.showGrid() ? 1 : 0);
}

void fitColumnToTexts(QTableView& view, int column, const QStringList& texts) {
    if (view.isColumnHidden(column)) return;
    int needed = headingWidth(view, column);
    for (const QString& text : texts) needed = std::max(needed, cellTextWidth(view, view.font(), text));
    if (view.columnWidth(column) < needed) view.setColumnWidth(column, needed);
}

void fitColumnsToHeadings(QTableView& view) {
    if (!view.model()) return;
    for (int c = 0; c < view.model()->columnCount(); ++c) fitColumnToTexts(view, c);
}

void fitColumnsToShownCells(QTableView& view) {
    const QAbstractItemModel* model = view.model();
    if (!model || !view.isVisible()) return;
    const QWidget& viewport = *view.viewport();
    int room = viewport.width() - view.horizontalHeader()->length();
    if (room <= 0) return;
    const int first = view.rowAt(0);
    if (first < 0) return;
    const int below = view.rowAt(viewport.height() - 1);
    const int last = below < 0 ? model->rowCount() - 1 : below;
    // How much each shown column lacks for the widest text of the rows in sight.
    std::vector<std::pair<int, int>> lacking;  // (pixels, column)
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c)) continue;
        int needed = 0;
        for (int r = first; r <= last; ++r) {
            if (view.isRowHidden(r)) continue;
            const QModelIndex cell = model->index(r, c);
            const QString text = cell.data().toString();
            if (text.isEmpty()) continue;
            const QVariant font = cell.data(Qt::FontRole);
            needed = std::max(needed, cellTextWidth(view, font.isValid() ? font.value<QFont>() : view.font(), text));
        }
        if (needed > view.columnWidth(c)) lacking.emplace_back(needed - view.columnWidth(c), c);
    }
    // The room goes to whole texts, the shortest lack first: a class number is
    // whole before a long title takes what is left.
    std::sort(lacking.begin(), lacking.end());
    for (const auto& [pixels, column] : lacking) {
        if (pixels > room) break;
        view.setColumnWidth(column, view.columnWidth(column) + pixels);
        room -= pixels;
    }
}

}  // namespace folium::ui
