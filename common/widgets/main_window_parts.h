#pragma once
// Pieces the working programs' main windows share: the login date and time of
// the status bar, the question before leaving, and the desktop's input-method
// settings (the menu entry "设置默认输入法").

#include <QString>

#include <functional>

class QCloseEvent;
class QDateTime;
class QLabel;

namespace folium::ui {

// "登录日期：yyyy-MM-dd" and "登录时间：HH:mm:ss" of `now`.
void showLoginTime(QLabel& date, QLabel& time, const QDateTime& now);

// A main window's close: once `leaving` is set every close passes; otherwise
// `question` is asked (Yes/No, information icon). No keeps the window (the
// event is ignored); Yes runs `leave` (the exit row, what the program clears
// away), sets `leaving`, accepts the event and runs `end`.
void closeMainWindow(QCloseEvent& event, bool& leaving, const QString& question, const std::function<void()>& leave,
                     const std::function<void()>& end);

// Starts the first input-method settings tool found on this machine; says so
// when none is there or it cannot be started.
void openInputMethodSettings();

}  // namespace folium::ui
