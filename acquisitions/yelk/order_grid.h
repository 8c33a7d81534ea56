#pragma once
// The grids of the acquisitions windows: display only, one row selected at a
// time, headings in the header row, data row k is grid row k (0 the first).
// Widths are given in twips (15 to a pixel); a width of 0 hides the column.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

namespace folium::acq {
struct OrderHead;
}

namespace folium::yelk {

inline int twipsToPixels(int twips) { return (twips + 7) / 15; }

class OrderGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit OrderGrid(const QString& objectName, QWidget* parent = nullptr);

    // Headings and widths (twips; -1 keeps the default) of the columns.
    void setColumns(const QStringList& headings, const QList<int>& widths);
    // Fills the grid with `rows` (each as many texts as columns) and selects row 0.
    void setRows(const QList<QStringList>& rows);
    // One row holding only `message` in `column` (no data rows).
    void showMessageRow(int column, const QString& message);

    QString text(int row, int column) const;
    int selectedRow() const;  // -1 when none
    void selectRow(int row);
    bool hasData() const { return m_hasData; }

signals:
    // A click (or key move) on data row `row`; a double click.
    void rowClicked(int row);
    void rowDoubleClicked(int row);

private:
    bool m_hasData = false;
};

// How the order dates are written in the forms.
inline const QString kHeadDateFormat = QStringLiteral("yyyy-MM-dd");

// The heads grid of the ordering and acceptance forms: batch, order number,
// supplier, contact, phone, the two dates, buyer and the hidden id.
void setHeadColumns(OrderGrid& grid);
QList<QStringList> headRows(const QList<acq::OrderHead>& heads);

}  // namespace folium::yelk
