/*
 * Installs small event filters, each owned by the box it watches, that turn focus changes and
 * Enter presses into callbacks. FocusWatcher reports focus arriving and leaving, and EnterWatcher
 * swallows Return and Enter and runs an action. selectAllOnEntry and pressOnEnter are built on
 * these two. The filters stack, so a box given several callbacks gets one watcher per call.
 */
#include "entry_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace folium::ui {

namespace {

class FocusWatcher : public QObject {
public:
    FocusWatcher(QWidget* box, std::function<void()> entered, std::function<void()> left)
        : QObject(box), m_entered(std::move(entered)), m_left(std::move(left)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returns false in every case, so the box still handles its own focus events.
        if (event->type() == QEvent::FocusIn && m_entered) m_entered();
        if (event->type() == QEvent::FocusOut && m_left) m_left();
        return false;
    }

private:
    std::function<void()> m_entered;
    std::function<void()> m_left;
};

class EnterWatcher : public QObject {
public:
    EnterWatcher(QWidget* box, std::function<void()> action) : QObject(box), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both the main Return key and the keypad Enter count; any other key passes through.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        m_action();
        // The press is consumed, so neither the box nor a dialog's default button sees it.
        return true;
    }

private:
    std::function<void()> m_action;
};

void selectAll(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box)) text->selectAll();
}

}  // namespace

void selectAllOnEntry(QWidget* box, LateSelect late) {
    onFocusChange(
        box,
        [box, late] {
            // This first pass serves keyboard entry; the queued pass runs after a mouse click has
            // placed the cursor.
            selectAll(box);
            // The timer belongs to the box: it never fires once the box is gone.
            QTimer::singleShot(0, box, [box, late] {
                if (late == LateSelect::Always || box->hasFocus()) selectAll(box);
            });
        },
        {});
}

void onEnterKey(QWidget* box, std::function<void()> action) {
    box->installEventFilter(new EnterWatcher(box, std::move(action)));
}

void pressOnEnter(QPushButton* button) {
    // This keeps a focused button from becoming the dialog's default.
    button->setAutoDefault(false);
    onEnterKey(button, [button] { button->click(); });
}

void onFocusChange(QWidget* box, std::function<void()> entered, std::function<void()> left) {
    box->installEventFilter(new FocusWatcher(box, std::move(entered), std::move(left)));
}

}  // namespace folium::ui
