#pragma once
// A program's splash window, shown while it starts: borderless, in the middle
// of the screen, not in the task bar.
//
// It never stays on top and never takes the keyboard: every window the start
// opens while it is shown (a refusal, a question, the login dialog) comes up in
// front of it with the focus, and the splash stays behind that window.
//
//   class frm_splash : public ui::SplashWindow {
//       frm_splash() : SplashWindow(QSize(480, 300)) {}
//       void paintEvent(QPaintEvent*) override;  // the picture
//   };

#include <QWidget>

namespace folium::ui {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const QSize& size, QWidget* parent = nullptr);
};

}  // namespace folium::ui
