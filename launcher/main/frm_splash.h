#pragma once
// The launcher's splash window: shown from start-up until the login dialog closes.

#include "common/widgets/splash_window.h"

namespace folium::launcher {

class frm_splash : public ui::SplashWindow {
    Q_OBJECT
public:
    explicit frm_splash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace folium::launcher
