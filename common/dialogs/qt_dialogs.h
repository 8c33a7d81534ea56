// The real dialogs: Qt's message box, input dialog, file dialogs, font
// dialog, page set-up dialog and print preview, each parented to the active
// window.
//
// Message box buttons read as the programs' users know them: "确定", "取消",
// "中止(&A)", "重试(&R)", "忽略(&I)", "是(&Y)", "否(&N)". Esc (or the window's
// close button) answers Cancel where the box has one, OK on an OK-only box;
// a Yes/No or Abort/Retry/Ignore box cannot be closed without a choice.
// print() draws on the system's default printer and fails when there is none.
#pragma once

#include "common/dialogs/dialogs.h"

class QWidget;

namespace folium::ui {

// The icon a box is shown with: the one asked for, and for a box asked without
// one (a plain box telling a result or a refusal) the information icon, so that
// every box of the suite carries an icon by the one rule.
Icon shownIcon(Icon asked);

class QtDialogs final : public Dialogs {
public:
    using Dialogs::printPreview;

    Button messageBox(const QString& text, const QString& title = {}, Icon icon = Icon::None,
                      Buttons buttons = Buttons::Ok, Button defaultButton = Button::None) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}) override;
    std::optional<QString> passwordBox(const QString& prompt, const QString& title = {}) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    std::optional<QString> selectFolder(const QString& title, const QString& startFolder = {}) override;
    std::optional<QFont> selectFont(const QString& title, const QFont& initial) override;
    bool printerSetup(QPrinter& printer) override;
    bool printPreview(const QString& title, const PaintPages& paint, QPrinter* printer = nullptr) override;
    bool print(const QString& title, const PaintPages& paint, QPrinter* printer = nullptr) override;
};

// The width a window needs for the window manager to show its whole title:
// the title in a bold font, with the machine's name the window manager may add
// after it (machineInTitle()) and room for the window icon and the three
// title-bar buttons beside it (an estimate).
int titleBarWidth(const QWidget& window);
// What a window manager adds to the title of a window it was told came from this
// machine where it runs on another: " (on <host name>)".
QString machineInTitle();

// The text a message box shows on a button ("确定", "是(&Y)" …).
QString buttonText(Button button);

}  // namespace folium::ui
