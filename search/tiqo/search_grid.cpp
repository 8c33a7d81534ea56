#include "search_grid.h"

#include "common/db/dates.h"
#include "common/db/row.h"

#include <QHeaderView>

namespace folium::tiqo {

namespace {
int widthPixels(int twips) { return (twips + 5) / 10; }
constexpr int kRowHeightPixels = 20;  // 300 twips
}  // namespace

SearchGrid::SearchGrid(const QString& objectName, QWidget* parent) : QTableWidget(parent) {
    setObjectName(objectName);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setMinimumSectionSize(kRowHeightPixels);
    verticalHeader()->setDefaultSectionSize(kRowHeightPixels);
    setRowCount(2);
}

void SearchGrid::setHeads(const QStringList& headings, const QList<int>& widthsTwips) {
    if (rowCount() < 1) setRowCount(1);
    setColumnCount(int(qMax(headings.size(), widthsTwips.size())));
    QFont bold = font();
    bold.setBold(true);
    for (int c = 0; c < headings.size(); ++c) {
        setText(0, c, headings[c]);
        item(0, c)->setFont(bold);
        item(0, c)->setBackground(palette().button());
    }
    for (int c = 0; c < widthsTwips.size(); ++c) {
        setColumnWidth(c, widthPixels(widthsTwips[c]));
        setColumnHidden(c, widthsTwips[c] == 0);
    }
}

void SearchGrid::fill(const db::ResultTable& t, const QList<int>& money, const QList<int>& dates) {
    clearContents();
    m_marked = -1;
    setRowCount(2);
    append(t, 0, t.rowCount(), money, dates);
}

void SearchGrid::append(const db::ResultTable& t, int first, int count, const QList<int>& money,
                        const QList<int>& dates) {
    setRowCount(qMax(2, first + count + 1));
    setColumnCount(qMax(columnCount(), t.columnCount() + 1));
    for (int r = first; r < first + count; ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const QVariant v = t.value(r, c);
            QString text;
            if (v.isNull()) text.clear();
            else if (money.contains(c)) text = db::moneyValue(v).toString();
            else if (dates.contains(c)) text = db::readDate(v).toString(QStringLiteral("yyyy-MM-dd"));
            else text = v.toString();
            setText(r + 1, c + 1, text);
        }
}

void SearchGrid::clearToTwoRows() {
    clearContents();
    setRowCount(2);
    m_marked = -1;
}

QString SearchGrid::text(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void SearchGrid::setText(int row, int column, const QString& text) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    it->setText(text);
}

void SearchGrid::markRow(int row) {
    if (m_marked > 0 && m_marked < rowCount()) setText(m_marked, 0, QString());
    m_marked = row;
    if (row > 0 && row < rowCount()) setText(row, 0, QStringLiteral("√"));
}

}  // namespace folium::tiqo
