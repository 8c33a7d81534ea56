#pragma once
// Answers the next modal window a handler opens: `look` sees it, then it is closed.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace folium::zubo::testing {

inline void whenModalOpens(std::function<void(QWidget*)> look) {
    QTimer::singleShot(0, [look] {
        QWidget* modal = QApplication::activeModalWidget();
        if (look) look(modal);
        if (modal) modal->close();
    });
}

}  // namespace folium::zubo::testing
