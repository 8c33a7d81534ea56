/*
 * Draws a fixed 480×300 splash window over the shared backdrop. It shows the system's name in
 * white, 20-point bold, centred in a band starting at y 90. Below it, an 11-point start-up line is
 * centred in a band starting at y 200.
 */
#include "frm_splash.h"

#include "artwork.h"

#include <QPainter>

namespace folium::launcher {

frm_splash::frm_splash(QWidget* parent) : SplashWindow(QSize(480, 300), parent) {
    setObjectName(QStringLiteral("frm_splash"));
}

void frm_splash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackdrop(painter, rect());
    painter.setPen(Qt::white);

    QFont title = font();
    title.setPointSize(20);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(0, 90, width(), 60), Qt::AlignCenter,
                     QStringLiteral("Kavio图书文献综合管理系统"));

    QFont line = font();
    line.setPointSize(11);
    painter.setFont(line);
    painter.drawText(QRect(0, 200, width(), 40), Qt::AlignCenter,
                     QStringLiteral("系统正在启动　请稍候...."));
}

}  // namespace folium::launcher
