/*
 * A read-only grid over a result table: RowsModel reads each cell from the table on demand, with
 * row 0 holding the headings and column 0 a row mark unless headings go in the header. RowsGrid
 * hides that heading row (the header draws the headings instead), sets column widths, and fits the
 * columns to the cells in sight through one fit queued per event-loop turn. The model keeps only a
 * pointer to the table from showRows until the next showRows or clearToTwoRows.
 */
#include "common/widgets/rows_grid.h"

#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/widgets/column_fit.h"
#include "common/widgets/flex_grid.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QTimer>

namespace folium::ui {

// The cells of a RowsGrid, read from its table when asked for.
class RowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Not owned: showRows points it at the caller's table and reset with nullptr drops it.
    const db::ResultTable* table = nullptr;
    // append raises it, up to the table's row count, as more rows come in.
    int shown = 0;  // the table's rows shown, from grid row 1 (from row 0 when headings are in the header)
    bool inHeader = false;  // no heading row, no mark column
    RowsGrid::CellText cellText;
    QHash<int, Qt::Alignment> alignments;
    QStringList headings;
    int headColumns = 0;
    QList<int> money, dates;
    // The grid row whose column 0 shows `mark`; -1 for none.
    int marked = -1;
    QString mark;
    QFont bold;
    QBrush face;

    // The grid's first data row and the table's first column in the grid.
    int firstRow() const { return inHeader ? 0 : 1; }
    int firstColumn() const { return inHeader ? 0 : 1; }

    int rowCount(const QModelIndex& parent = {}) const override {
        // At least one data row is always counted, so an empty table still shows one blank row:
        // with shown 0 and a heading row, the count is 1 + 1 = 2.
        return parent.isValid() ? 0 : firstRow() + qMax(1, shown);
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        if (parent.isValid()) return 0;
        // E.g. a 5-column table with a mark column and 4 headings gives max(4, 5 + 1) = 6 columns.
        return qMax(headColumns, table ? table->columnCount() + firstColumn() : 0);
    }
    Qt::ItemFlags flags(const QModelIndex&) const override { return Qt::ItemIsEnabled | Qt::ItemIsSelectable; }

    QString heading(int column) const { return column >= 0 && column < headings.size() ? headings[column] : QString(); }

    QString text(int row, int column) const {
        if (!inHeader && row == 0) return heading(column);
        if (!inHeader && column == 0) return row == marked ? mark : QString();
        const int r = row - firstRow(), c = column - firstColumn();
        // Rows past shown and cells outside the table are blank, which also fills the single row
        // counted for an empty table.
        if (!table || r >= shown || r >= table->rowCount() || c >= table->columnCount()) return {};
        const QVariant v = table->value(r, c);
        // A caller's cell-text function gets every value, null ones included, ahead of the money
        // and date formatting.
        if (cellText) return cellText(c, v);
        if (v.isNull()) return {};
        if (money.contains(c)) return db::moneyValue(v).toString();
        if (dates.contains(c)) return db::readDate(v).toString(QStringLiteral("yyyy-MM-dd"));
        return v.toString();
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row(), index.column());
        case Qt::FontRole:
            return index.row() == 0 && !inHeader ? QVariant(bold) : QVariant();
        case Qt::BackgroundRole:
            return index.row() == 0 && !inHeader ? QVariant(face) : QVariant();
        case Qt::TextAlignmentRole:
            if (index.row() >= firstRow() && alignments.contains(index.column()))
                return QVariant::fromValue(alignments.value(index.column()));
            return {};
        default:
            return {};
        }
    }

    // The header draws the headings: above the rows as they scroll, in the heading
    // row's bold where the grid has one.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return heading(section);
        if (orientation == Qt::Horizontal && role == Qt::FontRole && !inHeader) return bold;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void setHeads(const QStringList& heads, int columns) {
        // More columns must be announced with an insert so the view adds sections; otherwise the
        // headings, and row 0 when it holds them, are repainted in place.
        if (columns > columnCount()) {
            beginInsertColumns({}, columnCount(), columns - 1);
            headings = heads;
            headColumns = columns;
            endInsertColumns();
        } else {
            headings = heads;
            headColumns = columns;
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
            if (!inHeader) emit dataChanged(index(0, 0), index(0, columnCount() - 1));
        }
    }

    // The table's rows up to `rows` shown.
    void appendRows(int rows) {
        if (rows <= shown) return;
        const int wasShown = shown;
        // Rows that fit in the blank row already counted need no insert: going from 0 to 1 shown
        // keeps the count at firstRow() + 1.
        const int before = rowCount(), after = firstRow() + rows;
        if (after > before) {
            beginInsertRows({}, before, after - 1);
            shown = rows;
            endInsertRows();
        } else {
            shown = rows;
        }
        // The first data row was blank before, so its cells are reported changed whether or not
        // rows were inserted.
        if (wasShown == 0) emit dataChanged(index(firstRow(), 0), index(firstRow(), columnCount() - 1));
    }

    void setMark(int row, const QString& text) {
        const int was = marked;
        marked = row;
        mark = text;
        // Both the row losing the mark and the row gaining it are repainted; the check skips -1
        // and the heading row 0.
        for (const int r : {was, row})
            if (r > 0 && r < rowCount()) emit dataChanged(index(r, 0), index(r, 0));
    }

    void reset(const db::ResultTable* t, int rows) {
        // The mark is cleared too, as it pointed into the old rows.
        beginResetModel();
        table = t;
        shown = rows;
        marked = -1;
        endResetModel();
    }
};

RowsGrid::RowsGrid(const QString& objectName, QWidget* parent, const RowsGridOptions& options)
    : QTableView(parent), m_model(new RowsModel(this)), m_options(options) {
    setObjectName(objectName);
    m_model->bold = font();
    m_model->bold.setBold(true);
    m_model->face = palette().button();
    m_model->inHeader = options.headingsInHeader;
    setModel(m_model);
    // The heading row stays where the list's readers find it (row 0), drawn by the
    // header: fixed above the rows, however far they scroll.
    if (!options.headingsInHeader) {
        setRowHidden(0, true);
        // Row 0 is hidden again after every model reset, which showRows and clearToTwoRows cause.
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] { setRowHidden(0, true); });
    }
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    // Every row as high as the flex grid's: no row is measured, however many.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(twips(options.rowHeightTwips));
    verticalHeader()->setDefaultSectionSize(twips(options.rowHeightTwips));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    tipCutCells(*this);
    // Invalid indexes become -1, so listeners get plain row and column numbers.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                emit currentCellChanged(now.isValid() ? now.row() : -1, now.isValid() ? now.column() : -1,
                                        before.isValid() ? before.row() : -1, before.isValid() ? before.column() : -1);
            });
}

void RowsGrid::setHeads(const QStringList& headings, const QList<int>& widthsTwips) {
    // The column count is the longer of the two lists, so widths given beyond the headings still
    // get columns.
    m_model->setHeads(headings, int(qMax(headings.size(), widthsTwips.size())));
    m_widths = widthsTwips;
    applyWidths();
}

void RowsGrid::setCellText(CellText text) {
    m_model->cellText = std::move(text);
    viewport()->update();
    fitToShownRows();
}

void RowsGrid::fitToShownRows() {
    // Many calls in one turn queue one fit: the flag stays set until the zero-delay timer runs,
    // after layout and scrolling have settled.
    if (m_fitPending) return;
    m_fitPending = true;
    QTimer::singleShot(0, this, [this] {
        m_fitPending = false;
        fitColumnsToShownCells(*this);
    });
}

void RowsGrid::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    fitToShownRows();
}

void RowsGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fitToShownRows();
}

void RowsGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // Only vertical scrolling brings other rows into sight.
    if (dy != 0) fitToShownRows();
}

void RowsGrid::setColumnAlignment(int column, Qt::Alignment alignment) {
    m_model->alignments.insert(column, alignment);
    viewport()->update();
}

void RowsGrid::applyWidths() {
    for (int c = 0; c < m_widths.size(); ++c) {
        // A width of 0 hides the column; a negative width leaves it shown at its current width.
        setColumnHidden(c, m_widths[c] == 0);
        if (m_widths[c] > 0) setColumnWidth(c, m_options.columnPixels(m_widths[c]));
    }
    // A given width never cuts the column's own heading, nor, where the room
    // beside the columns allows, the texts in sight.
    fitColumnsToHeadings(*this);
    fitColumnsToShownCells(*this);
}

void RowsGrid::showRows(const db::ResultTable& t, const QList<int>& money, const QList<int>& dates) {
    m_model->money = money;
    m_model->dates = dates;
    m_model->reset(&t, t.rowCount());
    applyWidths();
}

void RowsGrid::append(int first, int count) {
    if (!m_model->table) return;
    const int before = m_model->shown;
    // The count is clipped to the table: first 10 and count 20 on a 25-row table show 25 rows.
    m_model->appendRows(qMin(first + count, m_model->table->rowCount()));
    // Rows that came in below the rows in sight change nothing drawn.
    const int bottom = rowAt(viewport()->height() - 1);
    if (before < m_model->shown && (bottom < 0 || m_model->firstRow() + before <= bottom)) fitToShownRows();
}

void RowsGrid::clearToTwoRows() {
    m_model->reset(nullptr, 0);
    applyWidths();
}

void RowsGrid::markRow(int row, const QString& mark) { m_model->setMark(row, mark); }

// Cells outside the grid give an empty string without reaching the model.
QString RowsGrid::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    return m_model->text(row, column);
}

QString RowsGrid::heading(int column) const { return m_model->heading(column); }

int RowsGrid::rowCount() const { return m_model->rowCount(); }
int RowsGrid::columnCount() const { return m_model->columnCount(); }
int RowsGrid::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void RowsGrid::setCurrentCell(int row, int column) { setCurrentIndex(m_model->index(row, column)); }

}  // namespace folium::ui
