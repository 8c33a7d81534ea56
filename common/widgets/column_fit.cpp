#include "common/widgets/column_fit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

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
    // the grid line that the column's width includes.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, QFontMetrics(font).horizontalAdvance(line));
    return widest + 2 * margin + (view.showGrid() ? 1 : 0);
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

}  // namespace folium::ui
