#pragma once
// The grids of the periodicals forms: row 0 holds the headings and column 0 is
// a fixed column, so field i of a row shows in column i + 1 and grid row r
// stands for row r - 1. A click on a data row makes it the grid's current row
// and raises rowClicked. Sizes are given in twips.
//
//   showhead_ml(*msgrd1)   the periodical grid's headings and widths (13 columns)
//   showhead_dh(*msgrd2)   the subscriber grid's (10 columns)

#include "common/widgets/flex_grid.h"

#include <QStringList>

class QComboBox;
class QLineEdit;

namespace folium::periodicals {
struct Periodical;
struct Subscriber;
}

namespace folium::wopa {

// The flex grid (common/widgets/flex_grid.h) whose row 0 and column 0 stand on
// the button face and cannot be selected; rows alternate in colour.
class PeriodicalGrid : public ui::FlexGrid {
    Q_OBJECT
public:
    PeriodicalGrid(const QString& objectName, int columns, QWidget* parent = nullptr);

    // The heading row and one empty row.
    void clearToTwoRows() override;
    // One grid row per record after the heading row; fields from column 1.
    void bindRows(const QList<QStringList>& rows);
    // The current data row (0 when none).
    int row() const { return m_row; }
    void setRow(int row);

    // Drives a click on a data row as the operator's mouse does.
    void click(int row);

signals:
    void rowClicked(int row);

protected:
    void cellWritten(QTableWidgetItem& item, int row, int column) override;

private:
    int m_row = 0;
};

void showhead_ml(PeriodicalGrid& grid);
void showhead_dh(PeriodicalGrid& grid);

// The rows as the grids show them: the id in column 1, the fields after it.
QList<QStringList> periodicalRows(const QList<periodicals::Periodical>& rows);
QList<QStringList> subscriberRows(const QList<periodicals::Subscriber>& rows);

// The catalogue search of the forms: the grid column a search field looks in
// (邮发代号 3, ISSN编号 4, anything else the name, 2), and the first data row of
// the periodical grid whose cell there holds `wanted`: the name a part of it, the
// others whole. 0 when none does or `wanted` is empty.
int catalogueSearchColumn(const QString& field);
int findCatalogueRow(const PeriodicalGrid& grid, const QString& field, const QString& wanted);
// The search box takes no more than the column of the field chosen in `field`
// holds (periodicals::searchedColumn), fitted now and on every change of choice.
void fitCatalogueSearch(QComboBox& field, QLineEdit& box);

}  // namespace folium::wopa
