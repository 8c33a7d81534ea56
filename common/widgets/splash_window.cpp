#include "common/widgets/splash_window.h"

#include "common/widgets/screen_place.h"

namespace folium::ui {

SplashWindow::SplashWindow(const QSize& size, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    // A window kept on top would hide a message box under it, where the user
    // cannot reach it (the start then waits for an answer nobody sees).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(size);
    centreOnScreen(*this);
}

}  // namespace folium::ui
