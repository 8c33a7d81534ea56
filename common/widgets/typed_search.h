#pragma once
// The boxes a search reads, checked before the search runs: text that neither
// database can keep alike (a NUL character) is refused with the sentence of
// text::typedTextRefusal, shown through the dialogs seam, and the cursor goes
// to the first box that holds it.
//
//   if (ui::refuseUnsearchableText({Text1, Combo1})) return;   // nothing searched
//
// A box is a QLineEdit, a QComboBox (its current text) or a QTextEdit/QPlainTextEdit;
// other widgets are passed over.

#include <initializer_list>

class QWidget;

namespace folium::ui {

bool refuseUnsearchableText(std::initializer_list<QWidget*> boxes);

}  // namespace folium::ui
