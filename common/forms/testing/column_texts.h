#pragma once
// The texts a shown grid draws cut. The grid's cells of the rows and columns it
// shows now, and its header's sections, are painted as the window paints them
// (the grid's style, fonts and margins) onto a device that keeps the texts; a cell
// whose painted text is not its whole text (Qt elides what its column cannot hold)
// is named, as "row,column 「whole」 drawn 「painted」" (row -1: the header).
// A column scrolled out of sight is not drawn and not named.
//
//   window.show();
//   ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
//   EXPECT_EQ(ui::testing::cutTexts(*grid), QStringList());

#include <QStringList>

class QTableView;
class QWidget;

namespace folium::ui::testing {

QStringList cutTexts(QTableView& grid);

// The texts the grid's cell at row, column is painted with now, joined in the
// order they run (empty when the cell is not drawn).
QString drawnText(QTableView& grid, int row, int column);

// Every text painted on `widget` and its children as shown now, top to bottom,
// left to right.
QStringList drawnTexts(QWidget& widget);

}  // namespace folium::ui::testing
