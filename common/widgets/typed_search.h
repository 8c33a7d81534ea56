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
//
// A search box takes no more characters than the column it searches can hold (its
// width in the schema, db::columnWidth): a longer term could never be found there.
// A box whose column follows a choice (an option of the search) is fitted again
// when the choice changes. Characters are counted whole: one beyond the basic
// plane (a rare ideograph of a name) is one character, as the column counts it,
// and a box never keeps half of one, whether typed, pasted, set or narrowed.
//
//   ui::fitToColumn(Text1, "reader", "dzxm");    // ui::characterLimit(Text1) == 50
//   ui::fitToChosenColumn(Text1, {Combo1}, [this] { return columnOf(Combo1->currentIndex()); });

#include "common/db/search/column_width.h"

#include <functional>
#include <initializer_list>

#include <QList>

class QLineEdit;
class QWidget;

namespace folium::ui {

bool refuseUnsearchableText(std::initializer_list<QWidget*> boxes);

// A QLineEdit, or an editable QComboBox's line, takes at most the column's width
// in characters; a column without one leaves it Qt's own limit. Other widgets are
// passed over.
void fitToColumn(QWidget* box, const QString& table, const QString& column);
void fitToColumn(QWidget* box, const db::TextColumn& column);

// `box` fitted to the column that `column` gives for the choice made in `choices`
// (combo boxes, radio buttons, check boxes): now, and again whenever one changes.
void fitToChosenColumn(QWidget* box, const QList<QWidget*>& choices, std::function<db::TextColumn()> column);

// The most characters `line` takes: its column's width when fitted to one, else
// its maxLength (Qt's own limit, 32767, unless set otherwise).
int characterLimit(const QLineEdit* line);

// A fitted `line` that must show `text` whole (a value an older record holds
// beyond the column's width) takes at least as many characters as it has.
void widenToHold(QLineEdit* line, const QString& text);

}  // namespace folium::ui
