#pragma once
// The administration windows' grids: row 0 holds the headings, data row k is
// grid row k; with a fixed column, field i of a row shows in column i + 1.
// Sizes are given in twips (15 to a pixel for heights, 10 for widths, since our
// Chinese font is wider); a width of 0 hides the column. Money columns show
// with two places, dates as yyyy-MM-dd.

#include "common/db/result_table.h"

#include <QSet>
#include <QTableWidget>

namespace folium::qiro {

class QiroGrid : public QTableWidget {
    Q_OBJECT
public:
    QiroGrid(const QString& objectName, bool fixedColumn, QWidget* parent = nullptr);

    // The rows under the heading row; `moneyColumns` are fields read as cents.
    void bind(const db::ResultTable& rows, const QSet<int>& moneyColumns = {});
    void clearToTwoRows();
    void setHeadings(const QStringList& headings, int firstColumn);
    void setWidthsTwips(const QList<int>& widths);
    void setMinRowHeightTwips(int height);
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    int fieldOffset() const { return m_fixedColumn ? 1 : 0; }

    static QString cellText(const QVariant& value, bool money);

private:
    bool m_fixedColumn;
};


}  // namespace folium::qiro
