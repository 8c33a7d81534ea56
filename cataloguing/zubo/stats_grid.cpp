#include "cataloguing/zubo/stats_grid.h"

#include "cataloguing/routines/grid_stripe.h"
#include "cataloguing/zubo/list_form.h"

#include <QHeaderView>

namespace folium::zubo {

StatsGrid::StatsGrid(int fixedColumns, QWidget* parent) : QTableWidget(parent), m_fixedColumns(fixedColumns) {
    setObjectName(QStringLiteral("msgrd"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(twipsToPixels(300));
}

QTableWidgetItem* StatsGrid::cell(int row, int column) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    return it;
}

void StatsGrid::setText(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    QTableWidgetItem* it = cell(row, column);
    it->setText(text);
    if (m_centred.contains(column) || row == 0) it->setTextAlignment(Qt::AlignCenter);
}

QString StatsGrid::text(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void StatsGrid::setWidthsTwips(const QList<int>& twips) {
    for (int c = 0; c < twips.size() && c < columnCount(); ++c) {
        setColumnHidden(c, twips[c] == 0);
        if (twips[c] > 0) setColumnWidth(c, twipsToPixels(twips[c]));
    }
}

void StatsGrid::setColumnCentred(int column) {
    if (!m_centred.contains(column)) m_centred << column;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, column)) it->setTextAlignment(Qt::AlignCenter);
}

void StatsGrid::setRowHeightTwips(int twips) {
    verticalHeader()->setMinimumSectionSize(twipsToPixels(twips));
    verticalHeader()->setDefaultSectionSize(twipsToPixels(twips));
}

void StatsGrid::stripe() {
    const QBrush face = palette().button();
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = cell(r, c);
            if (r == 0 || c < m_fixedColumns) {
                it->setBackground(face);
                if (r == 0) {
                    QFont f = font();
                    f.setBold(true);
                    it->setFont(f);
                    it->setTextAlignment(Qt::AlignCenter);
                }
                continue;
            }
            if (const auto colour = cat::StripeColour(r)) it->setBackground(*colour);
        }
    }
    if (rowCount() > 1) setCurrentCell(1, m_fixedColumns < columnCount() ? m_fixedColumns : 0);
}

stats::GridTexts StatsGrid::texts() const {
    stats::GridTexts out;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columnCount(); ++c) row << text(r, c);
        out << row;
    }
    return out;
}

}  // namespace folium::zubo
