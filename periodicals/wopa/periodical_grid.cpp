/*
 * Lays out the periodical and subscriber grids, keeps track of their current data row, writes
 * their heading rows and turns records and catalogue searches into grid rows. The grid's own row
 * counter, m_row, is reset to 0 whenever the rows are rebuilt. It is set by setRow and by click,
 * and click also raises rowClicked. A scripted click therefore reaches the forms the same way a
 * mouse click does.
 */
#include "periodical_grid.h"

#include "periodicals/records/catalogue.h"
#include "periodicals/records/subscribers.h"

#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QLineEdit>

namespace folium::wopa {

PeriodicalGrid::PeriodicalGrid(const QString& objectName, int columns, QWidget* parent)
    : ui::FlexGrid(objectName, parent, {.columns = columns, .columnWidthTwips = 960, .rowHeightTwips = 0}) {
    setAlternatingRowColors(true);
    clearToTwoRows();
    // Mouse clicks go through click, so clicks on the heading row are dropped in the same way as
    // scripted ones.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int) { click(row); });
}

void PeriodicalGrid::cellWritten(QTableWidgetItem& item, int row, int column) {
    // Heading cells and fixed-column cells take the button colour. Their flags are cut to enabled
    // only, so they can be neither selected nor edited.
    if (row == 0 || column == 0) {
        item.setBackground(palette().button());
        item.setFlags(Qt::ItemIsEnabled);
    }
}

void PeriodicalGrid::clearToTwoRows() {
    ui::FlexGrid::clearToTwoRows();
    // The counter is reset after the base class has cut the grid to two rows, so it never names a
    // row that is gone.
    m_row = 0;
}

void PeriodicalGrid::bindRows(const QList<QStringList>& rows) {
    clearContents();
    // At least one data row is always kept: 0 records give 2 grid rows, 3 records give 4.
    setRowCount(std::max<qsizetype>(rows.size(), 1) + 1);
    // Field c of record r goes to cell (r + 1, c + 1). Fields that would fall past the last column
    // are dropped.
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size() && c + 1 < columnCount(); ++c)
            setText(int(r) + 1, int(c) + 1, rows[r][c]);
    m_row = 0;
}

void PeriodicalGrid::setRow(int row) {
    m_row = row;
    // The row number is kept even when it is 0 or past the end; only the selection is cleared
    // then.
    if (row > 0 && row < rowCount()) {
        selectRow(row);
        // The current cell goes to column 1, the first field, unless the grid has only its fixed
        // column.
        setCurrentCell(row, 1 < columnCount() ? 1 : 0);
    } else {
        clearSelection();
    }
}

void PeriodicalGrid::click(int row) {
    // Clicks on the heading row or outside the grid neither change the row nor raise rowClicked.
    if (row <= 0 || row >= rowCount()) return;
    setRow(row);
    emit rowClicked(row);
}

void showhead_ml(PeriodicalGrid& grid) {
    const QStringList headings = {QString(), QString(), QStringLiteral("报刊名称"), QStringLiteral("邮发代号"),
                                  QStringLiteral("ISSN编号"), QStringLiteral("发行地址"), QStringLiteral("文献类型"),
                                  QStringLiteral("发行类别"), QStringLiteral("级　　别"), QStringLiteral("语　　种"),
                                  QStringLiteral("单    价"), QStringLiteral("投递费")};
    for (int c = 0; c < headings.size(); ++c) grid.setText(0, c, headings[c]);
    // The headings fill columns 0 to 11, so column 12's heading is set empty separately.
    grid.setText(0, 12, QString());
    grid.setWidthsTwips({200, 0, 1200, 800, 800, 800, 800, -1, -1, -1, -1, -1, 0});
    grid.setMinRowHeightTwips(300);
}

void showhead_dh(PeriodicalGrid& grid) {
    const QStringList headings = {QString(), QString(), QStringLiteral("订户编号"), QStringLiteral("订户姓名"),
                                  QString(), QStringLiteral("订阅时间"), QStringLiteral("订阅期数"),
                                  QStringLiteral("订阅份数"), QStringLiteral("金　　额"), QString()};
    for (int c = 0; c < headings.size(); ++c) grid.setText(0, c, headings[c]);
    grid.setWidthsTwips({400, 0, 800, 800, 0, 800, 800, 800, 800, 0});
    grid.setMinRowHeightTwips(300);
}

QList<QStringList> periodicalRows(const QList<periodicals::Periodical>& rows) {
    QList<QStringList> out;
    // The id comes first, so after bindRows it shows in column 1 with the fields after it.
    for (const periodicals::Periodical& p : rows) out << (QStringList{QString::number(p.id)} + p.texts());
    return out;
}

QList<QStringList> subscriberRows(const QList<periodicals::Subscriber>& rows) {
    QList<QStringList> out;
    for (const periodicals::Subscriber& s : rows) out << (QStringList{QString::number(s.id)} + s.texts());
    return out;
}

int catalogueSearchColumn(const QString& field) {
    switch (periodicals::catalogueField(field)) {
    case periodicals::CatalogueField::Code: return 3;
    case periodicals::CatalogueField::Issn: return 4;
    case periodicals::CatalogueField::Name: break;
    }
    // The name field, and any field value the switch does not list, searches column 2.
    return 2;
}

int findCatalogueRow(const PeriodicalGrid& grid, const QString& field, const QString& wanted) {
    // An empty search finds no row rather than matching every name.
    if (wanted.isEmpty()) return 0;
    const int column = catalogueSearchColumn(field);
    for (int r = 1; r < grid.rowCount(); ++r) {
        const QString cell = grid.text(r, column);
        // The name column matches a case-sensitive part of the cell; the code and ISSN columns
        // need the whole cell. For example, "2-1" does not match "2-12".
        if (column == 2 ? cell.contains(wanted, Qt::CaseSensitive) : cell == wanted) return r;
    }
    return 0;
}

void fitCatalogueSearch(QComboBox& field, QLineEdit& box) {
    // The box's length is fitted again each time the chosen field changes.
    ui::fitToChosenColumn(&box, {&field}, [&field] {
        return periodicals::searchedColumn(periodicals::catalogueField(field.currentText()));
    });
}

}  // namespace folium::wopa
