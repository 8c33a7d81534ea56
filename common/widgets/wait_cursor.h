#pragma once
// The hourglass pointer while a long step runs: set when made, put back when
// the scope ends (or earlier, by release(), before a message is shown).

#include <QCursor>
#include <QGuiApplication>

namespace folium::ui {

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { release(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void release() {
        if (!m_held) return;
        m_held = false;
        QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_held = true;
};

}  // namespace folium::ui
