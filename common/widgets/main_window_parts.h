#pragma once
// Pieces the working programs' main windows share beside their common base
// (program_window.h): the login date and time of the status bar and the
// desktop's input-method settings (the menu entry "设置默认输入法").

class QDateTime;
class QLabel;
class QString;

namespace folium::ui {

// "登录日期：yyyy-MM-dd" and "登录时间：HH:mm:ss" of `now`.
void showLoginTime(QLabel& date, QLabel& time, const QDateTime& now);
// "操作员：" and `operatorName` in `op`, then the login date and time of `now`.
void showOperatorLogin(QLabel& op, QLabel& date, QLabel& time, const QString& operatorName, const QDateTime& now);

// Starts the first input-method settings tool found on this machine; says so
// when none is there or it cannot be started.
void openInputMethodSettings();

}  // namespace folium::ui
