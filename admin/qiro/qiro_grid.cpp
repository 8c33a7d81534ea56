#include "qiro_grid.h"

#include "common/db/row.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>

namespace folium::qiro {

namespace {
int heightPixels(int twips) { return (twips + 7) / 15; }
int widthPixels(int twips) { return (twips + 5) / 10; }
}  // namespace

QiroGrid::QiroGrid(const QString& objectName, bool fixedColumn, QWidget* parent)
    : QTableWidget(parent), m_fixedColumn(fixedColumn) {
    setObjectName(objectName);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMinRowHeightTwips(300);
    setRowCount(2);
}

QString QiroGrid::cellText(const QVariant& value, bool money) {
    if (value.isNull() || !value.isValid()) return {};
    if (money) return db::moneyValue(value).toString();
    if (value.typeId() == QMetaType::QDate) return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date().toString(Qt::ISODate);
    return value.toString();
}

void QiroGrid::bind(const db::ResultTable& rows, const QSet<int>& moneyColumns) {
    clearContents();
    const int offset = fieldOffset();
    setColumnCount(std::max(columnCount(), rows.columnCount() + offset));
    setRowCount(rows.rowCount() + 1);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c)
            setText(r + 1, c + offset, cellText(rows.rows[r].value(c), moneyColumns.contains(c)));
}

void QiroGrid::clearToTwoRows() {
    clearContents();
    setRowCount(2);
}

void QiroGrid::setHeadings(const QStringList& headings, int firstColumn) {
    if (rowCount() < 1) setRowCount(1);
    if (columnCount() < firstColumn + headings.size()) setColumnCount(firstColumn + int(headings.size()));
    QFont bold = font();
    bold.setBold(true);
    for (int c = 0; c < columnCount(); ++c) {
        const int h = c - firstColumn;
        setText(0, c, h >= 0 && h < headings.size() ? headings[h] : QString());
        item(0, c)->setFont(bold);
        item(0, c)->setBackground(palette().button());
    }
    if (m_fixedColumn)
        for (int r = 0; r < rowCount(); ++r) {
            if (!item(r, 0)) setText(r, 0, QString());
            item(r, 0)->setBackground(palette().button());
        }
}

void QiroGrid::setWidthsTwips(const QList<int>& widths) {
    if (columnCount() < widths.size()) setColumnCount(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c) {
        setColumnWidth(c, widthPixels(widths[c]));
        setColumnHidden(c, widths[c] == 0);
    }
}

void QiroGrid::setMinRowHeightTwips(int height) {
    verticalHeader()->setMinimumSectionSize(heightPixels(height));
    verticalHeader()->setDefaultSectionSize(heightPixels(height));
}

QString QiroGrid::text(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void QiroGrid::setText(int row, int column, const QString& text) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    it->setText(text);
}


}  // namespace folium::qiro
