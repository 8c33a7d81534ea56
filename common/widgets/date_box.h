#pragma once
// A date box that may stand empty: its lowest date (`blank`) shows as nothing,
// and typing into the empty box starts from today's date with the year
// selected, so a typed year, month and day land as in any other date box.
//
//   ui::makeBlankableDate(box, QDate(1900, 1, 1));
//   box->date() == QDate(1900, 1, 1)    // the box is empty

#include <QDate>

class QDateEdit;

namespace folium::ui {

void makeBlankableDate(QDateEdit* box, const QDate& blank);

}  // namespace folium::ui
