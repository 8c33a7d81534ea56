#pragma once
// The search window's grids: row 0 the headings, column 0 the mark of the
// current row ("√"), data row k (from 1) the result's record k - 1 in columns
// 1 on. Widths are given in twips (10 to a pixel: the Chinese font is wide).

#include "common/db/result_table.h"

#include <QTableWidget>

namespace folium::tiqo {

class SearchGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit SearchGrid(const QString& objectName, QWidget* parent = nullptr);

    // Headings of row 0 ("|" between them, column 0 first) and widths in twips.
    void setHeads(const QStringList& headings, const QList<int>& widthsTwips);
    // The records of `t` from row 1; `money` columns shown as amounts, `dates` as dates.
    void fill(const db::ResultTable& t, const QList<int>& money = {}, const QList<int>& dates = {});
    // Records first … first + count - 1 of `t` added below those shown.
    void append(const db::ResultTable& t, int first, int count, const QList<int>& money = {}, const QList<int>& dates = {});
    // The heading row and one blank row.
    void clearToTwoRows();
    QString text(int row, int column) const;
    // The mark in column 0 of `row` only.
    void markRow(int row);

private:
    void setText(int row, int column, const QString& text);
    int m_marked = -1;
};

}  // namespace folium::tiqo
