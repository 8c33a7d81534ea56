#pragma once
// Keyboard habits of the program's entry forms: entering a box selects its
// whole text, and Enter in a box runs the form's own step (usually: move to
// the next box) instead of reaching the dialog's default button.

#include <functional>

class QPushButton;
class QWidget;

namespace folium::zubo {

// Entering `box` (a QLineEdit or QPlainTextEdit, by keyboard or mouse) selects all of its text.
void selectAllOnEntry(QWidget* box);

// Enter or Return in `box` is swallowed and runs `action`.
void onEnterKey(QWidget* box, std::function<void()> action);

// Enter or Return on the focused `button` presses it. The button is no dialog
// default, so Enter typed in a box never reaches it.
void pressOnEnter(QPushButton* button);

// Runs `entered` when `box` gets the focus and `left` when it loses it.
void onFocusChange(QWidget* box, std::function<void()> entered, std::function<void()> left);

}  // namespace folium::zubo
