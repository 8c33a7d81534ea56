// Dialogs seam.
//
// Every message box, input box, file dialog, font dialog, printer set-up and
// print preview of the suite is asked through ui::dialogs(), so that a test
// can answer it from a script and read back what was asked.
//
//   ui::dialogs().messageBox(text, title, icon, buttons, defaultButton) -> pressed Button
//   ui::dialogs().info(text [, title])           OK box, information icon
//   ui::dialogs().warning(text [, title])        OK box, exclamation icon
//   ui::dialogs().error(text [, title])          OK box, critical (stop) icon
//   ui::dialogs().askYesNo(text [, title, icon, default]) -> true for Yes
//   ui::dialogs().askOkCancel(text [, title, icon, default]) -> true for OK
//   ui::dialogs().inputBox(prompt, title, defaultText) -> text, or nullopt when cancelled
//   ui::dialogs().passwordBox(prompt, title)     the same with the text shown as stars
//   ui::dialogs().openFileName(FileRequest) / saveFileName(FileRequest) -> path or nullopt
//   ui::dialogs().selectFolder(title, startFolder) -> folder or nullopt
//   ui::dialogs().selectFont(title, initial) -> font or nullopt
//   ui::dialogs().printerSetup(printer) -> true when confirmed (the printer is changed)
//   ui::dialogs().printPreview(title, paint [, printer]) -> true when the operator printed
//   ui::dialogs().printPreview(title, document)  the same for a QTextDocument
//   ui::dialogs().print(title, paint [, printer]) -> true when printed, without preview
//   ui::setDialogs(&d) / DialogsScope      install process-wide (nullptr: the Qt dialogs)
//
// An empty title means the application's name (QCoreApplication::applicationName).
// The real dialogs are QtDialogs (qt_dialogs.h); the test double is
// ScriptedDialogs (scripted_dialogs.h).
#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QTextDocument;

namespace folium::ui {

enum class Icon { None, Critical, Question, Exclamation, Information };

// The button sets of a message box, first button first.
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// A pressed button. None as a default button means the first of the set.
enum class Button { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No };

// The buttons of a set in the order they are shown.
QList<Button> buttonsOf(Buttons buttons);
// "OK", "Yes" … (for test messages and diagnostics).
QString buttonName(Button button);

struct FileRequest {
    QString title;
    // Either the programs' "description|pattern|description|pattern" form
    // ("数据文件|*.bak|全部文件|*.*", patterns joined by ";") or a Qt filter.
    QString filter;
    // A start folder, or a proposed file name (with or without a folder).
    QString fileName;
    // Appended to a typed save name that has none (e.g. "bak", "xls").
    QString defaultSuffix;
    // openFileName: a name that is not there yet may be chosen too (a file to be
    // read or made, as the exchange file of the cataloguing program).
    bool mayBeNew = false;
};

// Draws the whole document on the printer, calling printer.newPage() between
// pages (as QPrintPreviewDialog::paintRequested expects).
using PaintPages = std::function<void(QPrinter& printer)>;

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Button messageBox(const QString& text, const QString& title = {}, Icon icon = Icon::None,
                              Buttons buttons = Buttons::Ok, Button defaultButton = Button::None) = 0;
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = {},
                                            const QString& defaultText = {}) = 0;
    // An input box whose text is shown as stars: a password. By default the input box.
    virtual std::optional<QString> passwordBox(const QString& prompt, const QString& title = {});
    virtual std::optional<QString> openFileName(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileRequest& request) = 0;
    virtual std::optional<QString> selectFolder(const QString& title, const QString& startFolder = {}) = 0;
    virtual std::optional<QFont> selectFont(const QString& title, const QFont& initial) = 0;
    virtual bool printerSetup(QPrinter& printer) = 0;
    // `printer` is the program's printer (as set up by printerSetup); without
    // one a new printer with the system's defaults is used.
    virtual bool printPreview(const QString& title, const PaintPages& paint, QPrinter* printer = nullptr) = 0;
    virtual bool print(const QString& title, const PaintPages& paint, QPrinter* printer = nullptr) = 0;

    // Conveniences over the calls above.
    void info(const QString& text, const QString& title = {});
    void warning(const QString& text, const QString& title = {});
    void error(const QString& text, const QString& title = {});
    bool askYesNo(const QString& text, const QString& title = {}, Icon icon = Icon::Question,
                  Button defaultButton = Button::Yes);
    bool askOkCancel(const QString& text, const QString& title = {}, Icon icon = Icon::Question,
                     Button defaultButton = Button::Ok);
    bool printPreview(const QString& title, QTextDocument& document);
};

// The process-wide dialogs. setDialogs does not take ownership; nullptr
// restores the Qt dialogs.
Dialogs& dialogs();
void setDialogs(Dialogs* dialogs);

// Installs dialogs for the lifetime of the scope, then puts the previous ones back.
class DialogsScope {
public:
    explicit DialogsScope(Dialogs& dialogs);
    ~DialogsScope();
    DialogsScope(const DialogsScope&) = delete;
    DialogsScope& operator=(const DialogsScope&) = delete;

private:
    Dialogs* previous_;
};

}  // namespace folium::ui
