#pragma once
// Keyboard habits of the entry forms: entering a box selects its whole text,
// and Enter in a box moves on (or presses a button) instead of reaching the
// dialog's default button.

#include <QObject>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace folium::launcher {

// Entering `box` (by keyboard or mouse) selects all of its text.
void selectAllOnEntry(QLineEdit* box);

// Enter or Return in `box` is swallowed and runs `action`.
void onEnterKey(QWidget* box, std::function<void()> action);

// Enter or Return on the focused `button` presses it (buttons of the entry
// forms are no dialog default, so Enter typed in a box never reaches them).
void pressOnEnter(QPushButton* button);

}  // namespace folium::launcher
