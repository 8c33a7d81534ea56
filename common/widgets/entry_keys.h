#pragma once
// Keyboard habits of the entry forms: entering a box selects its whole text,
// and Enter in a box runs the form's own step (usually: move to the next box,
// or press a button) instead of reaching the dialog's default button.

#include <functional>

class QPushButton;
class QWidget;

namespace folium::ui {

// When a box is entered with the mouse, the click places the cursor after the
// focus has arrived, so the text is selected once more after the click.
enum class LateSelect {
    WhileFocused,  // only if the box still has the focus by then (launcher and settings tool)
    Always,        // whatever has the focus by then (cataloguing forms)
};

// Entering `box` (a QLineEdit or QPlainTextEdit, by keyboard or mouse) selects all of its text.
void selectAllOnEntry(QWidget* box, LateSelect late = LateSelect::WhileFocused);

// Enter or Return in `box` is swallowed and runs `action`.
void onEnterKey(QWidget* box, std::function<void()> action);

// Enter or Return on the focused `button` presses it. The button is no dialog
// default, so Enter typed in a box never reaches it.
void pressOnEnter(QPushButton* button);

// Runs `entered` when `box` gets the focus and `left` when it loses it (either may be empty).
void onFocusChange(QWidget* box, std::function<void()> entered, std::function<void()> left);

}  // namespace folium::ui
