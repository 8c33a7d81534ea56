#pragma once
// The search program's splash window "系统初始化": borderless, centred, shown
// while the connection opens and for the hold after it.

#include "common/widgets/splash_window.h"

namespace folium::tiqo {

class frm_splash : public ui::SplashWindow {
    Q_OBJECT
public:
    explicit frm_splash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace folium::tiqo
