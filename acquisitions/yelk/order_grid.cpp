/*
 * Implements OrderGrid, a read-only table whose m_hasData flag tells data rows from the single
 * message row. setRows sets the flag and selects row 0, and showMessageRow clears it. While it is
 * clear, clicks are not passed on and selectedRow answers -1. Widths come in twips and are turned
 * into pixels; the two free functions give the ordering and acceptance forms the same heads grid.
 */
#include "order_grid.h"

#include "acquisitions/orders/orders.h"
#include "common/widgets/column_fit.h"

#include <QHeaderView>

namespace folium::yelk {

OrderGrid::OrderGrid(const QString& objectName, QWidget* parent) : QTableWidget(parent) {
    setObjectName(objectName);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // 300 twips give (300 + 7) / 15 = 20 pixels, so rows are 24 pixels high.
    verticalHeader()->setDefaultSectionSize(twipsToPixels(300) + 4);
    // At least its designed width, wider where the row numbers need it.
    verticalHeader()->setMinimumWidth(twipsToPixels(200));
    horizontalHeader()->setHighlightSections(false);
    // Its columns take the room beside them for the texts in sight; a cell still cut tips its text.
    ui::keepColumnsFitted(*this);
    // Only clicks on data rows are passed on; double clicks are passed on whatever the row holds.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (m_hasData) emit rowClicked(row);
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { emit rowDoubleClicked(row); });
}

void OrderGrid::setColumns(const QStringList& headings, const QList<int>& widths) {
    setColumnCount(int(headings.size()));
    setHorizontalHeaderLabels(headings);
    for (int c = 0; c < headings.size(); ++c) {
        // A missing width counts as -1, which keeps the column's current width; 1200 twips become
        // 80 pixels. Every column is shown or hidden anew, so a column hidden by earlier widths
        // comes back.
        const int w = c < widths.size() ? widths[c] : -1;
        setColumnHidden(c, w == 0);
        if (w > 0) setColumnWidth(c, twipsToPixels(w));
    }
    ui::fitColumnsToHeadings(*this);
}

void OrderGrid::setRows(const QList<QStringList>& rows) {
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < columnCount(); ++c) setItem(r, c, new QTableWidgetItem(rows[r][c]));
    m_hasData = !rows.isEmpty();
    if (m_hasData) selectRow(0);
}

void OrderGrid::showMessageRow(int column, const QString& message) {
    clearContents();
    setRowCount(1);
    setItem(0, column, new QTableWidgetItem(message));
    ui::fitColumnToTexts(*this, column, {message});
    m_hasData = false;
    clearSelection();
}

QString OrderGrid::text(int row, int column) const {
    const QTableWidgetItem* i = item(row, column);
    return i ? i->text() : QString();
}

int OrderGrid::selectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return m_hasData && !ranges.isEmpty() ? ranges.first().topRow() : -1;
}

void OrderGrid::selectRow(int row) {
    // Out-of-range rows are ignored; the current cell moves to the row as well, keeping its column
    // (0 when there is none).
    if (row < 0 || row >= rowCount()) return;
    setCurrentCell(row, currentColumn() < 0 ? 0 : currentColumn());
    QTableWidget::selectRow(row);
}

void setHeadColumns(OrderGrid& grid) {
    // The buyer is shown; the id is kept out of sight.
    grid.setColumns({QStringLiteral("订购批号"), QStringLiteral("订单编号"), QStringLiteral("供应商"),
                     QStringLiteral("联系人"), QStringLiteral("电话"), QStringLiteral("订购日期"),
                     QStringLiteral("到货日期"), QStringLiteral("采购员"), QString()},
                    {800, 800, 1000, 800, 800, 1150, 1150, 800, 0});
}

QList<QStringList> headRows(const QList<acq::OrderHead>& heads) {
    QList<QStringList> rows;
    for (const acq::OrderHead& h : heads)
        rows << QStringList{h.ph, h.ddbh, h.gys, h.lxr, h.dh, h.dgrq.toString(kHeadDateFormat),
                            h.dhrq.toString(kHeadDateFormat), h.cgy, QString::number(h.id)};
    return rows;
}

}  // namespace folium::yelk
