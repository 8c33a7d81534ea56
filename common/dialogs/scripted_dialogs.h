// Scripted dialogs for tests.
//
//   ui::ScriptedDialogs script;
//   ui::DialogsScope scope(script);        // every dialog of the code under test comes here
//   script.answer(ui::Button::Yes);         // the next message box answers Yes
//   script.answer(ui::Button::Yes, [&] { ... });  // ... runs while that box is up (another
//                                                  // workstation's work), then it answers Yes
//   script.answerInput("abc");              // the next input box answers "abc" (nullopt: cancelled)
//   script.answerFile("/tmp/x.iso");        // the next open/save/folder dialog answers this path
//   script.answerFont(font);  script.answerPrinterSetup(true);  script.answerPrint(true);
//   ... run the code ...
//   script.asked()                          // everything asked, in order (kind, text, title, icon, buttons …)
//   script.messages()                       // the message box texts, in order
//   script.asked().last().pages             // pages a print preview or print drew
//
// Answers are queued per kind and taken in order. A dialog with no queued
// answer is still recorded (Asked::scripted is false) and answers:
//   message box  the unscripted button (setUnscriptedButton) when the box has
//                it, else the box's default button, else its first button
//   input, file, folder, font, printer set-up, print preview  cancelled
//   print        printed
#pragma once

#include "common/dialogs/dialogs.h"
#include "common/dialogs/page_recorder.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace folium::ui {

enum class DialogKind { Message, Input, OpenFile, SaveFile, Folder, Font, PrinterSetup, Preview, Print };

struct Asked {
    DialogKind kind = DialogKind::Message;
    QString text;                  // message text, input prompt; empty for the others
    QString title;                 // as asked (empty: the application's name would show)
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Button defaultButton = Button::None;
    QString defaultText;           // input box default answer
    FileRequest file;              // open/save; for a folder: title and start folder in fileName
    QFont font;                    // the font dialog's initial font
    bool scripted = false;         // answered from the script
    Button button = Button::None;  // the message box's answer
    std::optional<QString> answer; // the input, file or folder answer
    QList<RecordedPage> pages;     // what a print preview or print drew
};

class ScriptedDialogs final : public Dialogs {
public:
    using Dialogs::printPreview;

    Button messageBox(const QString& text, const QString& title = {}, Icon icon = Icon::None,
                      Buttons buttons = Buttons::Ok, Button defaultButton = Button::None) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                    const QString& defaultText = {}) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    std::optional<QString> selectFolder(const QString& title, const QString& startFolder = {}) override;
    std::optional<QFont> selectFont(const QString& title, const QFont& initial) override;
    bool printerSetup(QPrinter& printer) override;
    bool printPreview(const QString& title, const PaintPages& paint, QPrinter* printer = nullptr) override;
    bool print(const QString& title, const PaintPages& paint, QPrinter* printer = nullptr) override;

    // The script.
    void answer(Button button);
    void answer(Button button, std::function<void()> meanwhile);
    void answerInput(std::optional<QString> text);
    void answerFile(std::optional<QString> path);     // open, save and folder dialogs
    void answerFont(std::optional<QFont> font);
    void answerPrinterSetup(bool confirmed);
    void answerPrint(bool printed);                   // print preview and print
    void setUnscriptedButton(Button button);          // None (initially): the box's default button

    // What was asked.
    const QList<Asked>& asked() const { return asked_; }
    QList<Asked> asked(DialogKind kind) const;
    QStringList messages() const;                     // texts of the message boxes
    QList<Asked> unscripted() const;                  // dialogs that found no answer queued
    int pendingAnswers() const;                       // queued answers not yet taken
    void clear();                                     // forget the script and the record

private:
    Asked& record(DialogKind kind, const QString& text, const QString& title);
    std::optional<QString> takePath(Asked& asked);
    QList<RecordedPage> render(const PaintPages& paint, QPrinter* printer);

    QList<Asked> asked_;
    QList<Button> buttons_;
    QList<std::function<void()>> meanwhiles_;  // one for each queued button (empty: none)
    QList<std::optional<QString>> inputs_;
    QList<std::optional<QString>> paths_;
    QList<std::optional<QFont>> fonts_;
    QList<bool> setups_;
    QList<bool> prints_;
    Button unscriptedButton_ = Button::None;
};

}  // namespace folium::ui
