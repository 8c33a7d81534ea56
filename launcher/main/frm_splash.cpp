#include "frm_splash.h"

#include "artwork.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace folium::launcher {

// Not kept on top: the login dialog and the start-up messages open while it is
// on screen and must come up in front of it.
frm_splash::frm_splash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frm_splash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(480, 300);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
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
