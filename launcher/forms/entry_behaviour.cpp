/*
 * Installs event filters on line edits and buttons. One selects a box's whole text when the box
 * gains focus; the other swallows Return and Enter and runs a stored action. Each filter is
 * parented to the widget it watches, so it is deleted with that widget.
 */
#include "entry_behaviour.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace folium::launcher {

namespace {

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // A mouse click places the cursor after the focus event; select afterwards.
            QPointer<QLineEdit> box = qobject_cast<QLineEdit*>(watched);
            if (box) {
                box->selectAll();
                // The text is selected at once for keyboard focus, and again once pending events
                // have run, so a mouse click's cursor placement cannot undo it. The QPointer check
                // skips a box deleted in the meantime.
                QTimer::singleShot(0, box, [box] {
                    if (box && box->hasFocus()) box->selectAll();
                });
            }
        }
        // The focus event is never consumed, so the box still handles it as usual.
        return false;
    }
};

class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action)
        : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_action();
                // Returning true keeps the key from the widget and from the dialog's default
                // button.
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

}  // namespace

void selectAllOnEntry(QLineEdit* box) {
    box->installEventFilter(new SelectAllFilter(box));
}

void onEnterKey(QWidget* box, std::function<void()> action) {
    box->installEventFilter(new EnterFilter(box, std::move(action)));
}

void pressOnEnter(QPushButton* button) {
    // Turned off so the focused button never becomes the dialog's default; the filter alone
    // presses it.
    button->setAutoDefault(false);
    onEnterKey(button, [button] { button->click(); });
}

}  // namespace folium::launcher
