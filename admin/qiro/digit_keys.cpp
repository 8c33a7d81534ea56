/*
 * Installs an event filter, parented to the box so it lives as long as the box. The filter lets
 * through key presses without text, backspace, Enter, Tab, plain digits and any Ctrl combination,
 * and swallows every other key press with a beep.
 */
#include "digit_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace folium::qiro {

namespace {

class DigitFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
            key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        // Returning false lets the box handle the key; returning true at 408 drops it.
        if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9' && !(key->modifiers() & Qt::ControlModifier))
            return false;
        if (key->modifiers() & Qt::ControlModifier) return false;  // copy, select all ...
        QApplication::beep();
        return true;
    }
};

}  // namespace

void digitsOnly(QWidget* box) { box->installEventFilter(new DigitFilter(box)); }

}  // namespace folium::qiro
