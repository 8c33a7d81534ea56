/*
 * Implements a FlexGrid whose widths are given in twips and converted by twipsToPixels; row 0 and
 * the first m_fixedColumns columns act as fixed cells. Centring is kept in two ways: cellWritten
 * centres a cell in row 0 or in a column listed by setColumnCentred, and setColumnCentred also
 * centres the cells already present. stripe gives the fixed cells the button-face colour, bolds
 * the headings and stripes the rest. texts reads every cell back, row by row, for the workbook
 * export.
 */
#include "cataloguing/zubo/stats_grid.h"

#include "cataloguing/routines/grid_stripe.h"
#include "cataloguing/zubo/list_form.h"

#include <QHeaderView>

namespace folium::zubo {

StatsGrid::StatsGrid(int fixedColumns, QWidget* parent)
    : ui::FlexGrid(QStringLiteral("msgrd"), parent, {.rowHeightTwips = 0, .columnPixels = twipsToPixels}),
      m_fixedColumns(fixedColumns) {
    setRowCount(0);
    // Every row starts 300 twips high until setRowHeightTwips changes it.
    verticalHeader()->setDefaultSectionSize(twipsToPixels(300));
}

void StatsGrid::cellWritten(QTableWidgetItem& item, int row, int column) {
    if (m_centred.contains(column) || row == 0) item.setTextAlignment(Qt::AlignCenter);
}

void StatsGrid::setColumnCentred(int column) {
    // The column is listed once even if this is called again, since it is checked before being
    // added.
    if (!m_centred.contains(column)) m_centred << column;
    for (int r = 0; r < rowCount(); ++r)
        if (QTableWidgetItem* it = item(r, column)) it->setTextAlignment(Qt::AlignCenter);
}

void StatsGrid::setRowHeightTwips(int twips) {
    // Setting both the minimum and the default keeps rows from being resized below this height.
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
            // StripeColour may give no colour for a row; such a row keeps its background.
            if (const auto colour = cat::StripeColour(r)) it->setBackground(*colour);
        }
    }
    // The current cell moves to the first data row and the first non-fixed column, or to column 0
    // when every column is fixed. With only the heading row, the current cell is left as it was.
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
