#include "common/widgets/column_fit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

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

// The width the text of `cell` needs, in its own font.
int neededWidth(const QTableView& view, const QModelIndex& cell) {
    const QString text = cell.data().toString();
    if (text.isEmpty()) return 0;
    const QVariant font = cell.data(Qt::FontRole);
    return cellTextWidth(view, font.isValid() ? font.value<QFont>() : view.font(), text);
}

// Shows the whole text of a cut cell as its tip.
class CutCellTips final : public QObject {
public:
    explicit CutCellTips(QTableView& view) : QObject(&view), m_view(view) {
        setObjectName(QStringLiteral("cutCellTips"));
        view.viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_view.viewport() || event->type() != QEvent::ToolTip) return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex cell = m_view.indexAt(help->pos());
        if (!cell.isValid() || !cell.data(Qt::ToolTipRole).toString().isEmpty()) return false;
        const QString whole = cutCellText(m_view, cell);
        if (whole.isEmpty()) return false;
        QToolTip::showText(help->globalPos(), whole, m_view.viewport(), m_view.visualRect(cell));
        return true;
    }

private:
    QTableView& m_view;
};

// Fits the columns of a view once the events now waiting have run, whenever
// what is in sight may have changed.
class ShownCellsFit final : public QObject {
public:
    explicit ShownCellsFit(QTableView& view) : QObject(&view), m_view(view) {
        setObjectName(QStringLiteral("shownCellsFit"));
        view.installEventFilter(this);
        if (QAbstractItemModel* model = view.model()) {
            connect(model, &QAbstractItemModel::modelReset, this, &ShownCellsFit::later);
            connect(model, &QAbstractItemModel::layoutChanged, this, &ShownCellsFit::later);
            connect(model, &QAbstractItemModel::dataChanged, this, &ShownCellsFit::later);
            connect(model, &QAbstractItemModel::rowsInserted, this, &ShownCellsFit::later);
            connect(model, &QAbstractItemModel::columnsInserted, this, &ShownCellsFit::later);
        }
        connect(view.verticalScrollBar(), &QScrollBar::valueChanged, this, &ShownCellsFit::later);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_view && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) later();
        return false;
    }

private:
    void later() {
        if (m_pending) return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fitColumnsToShownCells(m_view);
        });
    }

    QTableView& m_view;
    bool m_pending = false;
};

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
    const QHeaderView& header = *view.horizontalHeader();
    const int first = view.rowAt(0);
    if (first < 0) return;
    const int below = view.rowAt(viewport.height() - 1);
    const int last = below < 0 ? model->rowCount() - 1 : below;
    // The widest text of the rows in sight, per column.
    const auto neededFor = [&](int c) {
        int needed = 0;
        for (int r = first; r <= last; ++r) {
            if (view.isRowHidden(r) || view.rowSpan(r, c) > 1 || view.columnSpan(r, c) > 1) continue;
            needed = std::max(needed, neededWidth(view, model->index(r, c)));
        }
        return needed;
    };
    // A last column stretched over the room beside the others keeps only what
    // its own texts need of it; the rest is room.
    int lastShown = -1;
    for (int c = model->columnCount() - 1; c >= 0 && lastShown < 0; --c)
        if (!view.isColumnHidden(c)) lastShown = c;
    int room = viewport.width() - header.length();
    if (header.stretchLastSection() && lastShown >= 0) {
        const int kept = std::max({neededFor(lastShown), headingWidth(view, lastShown), header.minimumSectionSize()});
        room += std::max(0, view.columnWidth(lastShown) - kept);
    }
    // Columns wider together than the view scroll sideways already: a column
    // lacking room for its texts takes it (as wide as the view at most), and
    // the list scrolls a little further.
    const bool scrolls = header.length() > viewport.width();
    if (room <= 0 && !scrolls) return;
    // How much each shown column lacks for the widest text of the rows in sight.
    std::vector<std::pair<int, int>> lacking;  // (pixels, column)
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c) || (header.stretchLastSection() && c == lastShown)) continue;
        const int needed = scrolls ? std::min(neededFor(c), viewport.width()) : neededFor(c);
        if (needed > view.columnWidth(c)) lacking.emplace_back(needed - view.columnWidth(c), c);
    }
    if (scrolls) {
        for (const auto& [pixels, column] : lacking) view.setColumnWidth(column, view.columnWidth(column) + pixels);
        return;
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

void keepColumnsFitted(QTableView& view) {
    if (view.findChild<QObject*>(QStringLiteral("shownCellsFit"), Qt::FindDirectChildrenOnly)) return;
    new ShownCellsFit(view);
    tipCutCells(view);
}

void tipCutCells(QTableView& view) {
    if (view.findChild<QObject*>(QStringLiteral("cutCellTips"), Qt::FindDirectChildrenOnly)) return;
    new CutCellTips(view);
}

QString cutCellText(const QTableView& view, const QModelIndex& index) {
    if (!index.isValid() || view.rowSpan(index.row(), index.column()) > 1 ||
        view.columnSpan(index.row(), index.column()) > 1)
        return {};
    if (neededWidth(view, index) <= view.columnWidth(index.column())) return {};
    return index.data().toString();
}

}  // namespace folium::ui
