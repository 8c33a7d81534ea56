/*
 * Paints the splash window's face, sized 480×260 by the base class: a vertical blue gradient with
 * a thin border, then the application's name, the tool's caption and a waiting line, each centred
 * across the full width.
 */
#include "frm_splash.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

namespace folium::tiqo {

frm_splash::frm_splash(QWidget* parent) : SplashWindow(QSize(480, 260), parent) {
    setObjectName(QStringLiteral("frm_splash"));
    setWindowTitle(QStringLiteral("系统初始化"));
}

void frm_splash::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(225, 236, 250));
    sky.setColorAt(1, QColor(170, 198, 235));
    p.fillRect(rect(), sky);
    p.setPen(QColor(90, 110, 150));
    // A one-pixel pen draws a rectangle one pixel wider and taller, so shrinking it by one keeps
    // the right and bottom edges visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font(QStringLiteral("AR PL UKai CN"));
    font.setPointSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    p.drawText(QRect(0, 50, width(), 40), Qt::AlignCenter, QCoreApplication::applicationName());
    p.setPen(QColor(0, 128, 0));
    p.drawText(QRect(0, 100, width(), 40), Qt::AlignCenter, QStringLiteral("检索工具"));
    // The waiting line reuses the same font, smaller and not bold.
    font.setPointSize(11);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(192, 0, 0));
    p.drawText(QRect(0, 180, width(), 30), Qt::AlignCenter, QStringLiteral("系统正在初始化　请稍候...."));
}

}  // namespace folium::tiqo
