#pragma once
// Pieces the working programs' main windows share: the login date and time of
// the status bar, the question before leaving, and the desktop's input-method
// settings (the menu entry "设置默认输入法").

#include <QString>

class QDateTime;
class QLabel;

namespace folium::ui {

// "登录日期：yyyy-MM-dd" and "登录时间：HH:mm:ss" of `now`.
void showLoginTime(QLabel& date, QLabel& time, const QDateTime& now);

// Asks `question` (Yes/No, information icon); true for Yes.
bool askToLeave(const QString& question);

// Starts the first input-method settings tool found on this machine; says so
// when none is there or it cannot be started.
void openInputMethodSettings();

}  // namespace folium::ui
