#pragma once
// The help window "系统帮助": the help file (folium.html of the programs'
// folder) read inside the program, its contents list and links followed in
// place, with 目录 (back to the contents), 后退, 前进 and 关闭 (also Esc). One
// window per program, not modal, whole on the screen over its owner; opening
// it again brings it to the front. It belongs to the window it was opened from
// (its owner) and closes when that one closes; asked for from another window,
// it goes over to that one (a modal window would otherwise keep the operator
// from it). It never keeps the program running by itself.

#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace folium::ui {

class HelpWindow : public QWidget {
public:
    // Shows `file` (a local HTML file); `owner` may be nullptr.
    explicit HelpWindow(const QString& file, QWidget* owner = nullptr);

    QTextBrowser* txtHelp;
    QPushButton* cmdContents;
    QPushButton* cmdBack;
    QPushButton* cmdForward;
    QPushButton* cmdClose;

    // Goes to the part of the help file whose id is `anchor` ("" for its start).
    void showSection(const QString& anchor);
    // Makes `owner` (a window) its owner, where it stands; nothing for nullptr.
    void belongTo(QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_file;
};

// Shows the program's help window on `file`, opening it when it is not open,
// for the window of `owner` (which it then belongs to, when given), and brings
// it to the front.
HelpWindow& showHelpWindow(const QString& file, QWidget* owner = nullptr);
// The program's help window while it is open; nullptr otherwise.
HelpWindow* openHelpWindow();
// Returns once the help window is closed (at once when none is open): for a
// program that shows the help just before it ends.
void waitForHelpWindow();

}  // namespace folium::ui
