/*
 * Keeps the process-wide Dialogs that dialogs() returns: an atomic pointer that falls back to a
 * static QtDialogs while null. The convenience methods all go through messageBox or inputBox,
 * turning the chosen Button into a bool where needed. DialogsScope installs a replacement and puts
 * back the previous pointer when destroyed, so scopes must end in reverse order of creation.
 */
#include "common/dialogs/dialogs.h"

#include "common/dialogs/qt_dialogs.h"

#include <QPrinter>
#include <QTextDocument>

#include <atomic>

namespace folium::ui {

namespace {
// Null means the built-in QtDialogs is used.
std::atomic<Dialogs*> current{nullptr};
}  // namespace

QList<Button> buttonsOf(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return {Button::Ok};
    case Buttons::OkCancel: return {Button::Ok, Button::Cancel};
    case Buttons::AbortRetryIgnore: return {Button::Abort, Button::Retry, Button::Ignore};
    case Buttons::YesNoCancel: return {Button::Yes, Button::No, Button::Cancel};
    case Buttons::YesNo: return {Button::Yes, Button::No};
    case Buttons::RetryCancel: return {Button::Retry, Button::Cancel};
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return {Button::Ok};
}

QString buttonName(Button button)
{
    switch (button) {
    case Button::None: return QStringLiteral("None");
    case Button::Ok: return QStringLiteral("OK");
    case Button::Cancel: return QStringLiteral("Cancel");
    case Button::Abort: return QStringLiteral("Abort");
    case Button::Retry: return QStringLiteral("Retry");
    case Button::Ignore: return QStringLiteral("Ignore");
    case Button::Yes: return QStringLiteral("Yes");
    case Button::No: return QStringLiteral("No");
    }
    // Empty for a value outside the enumerators.
    return {};
}

std::optional<QString> Dialogs::passwordBox(const QString& prompt, const QString& title)
{
    // Adds no masking of its own and behaves exactly as inputBox.
    return inputBox(prompt, title);
}

void Dialogs::info(const QString& text, const QString& title)
{
    messageBox(text, title, Icon::Information, Buttons::Ok);
}

void Dialogs::warning(const QString& text, const QString& title)
{
    messageBox(text, title, Icon::Exclamation, Buttons::Ok);
}

void Dialogs::error(const QString& text, const QString& title)
{
    messageBox(text, title, Icon::Critical, Buttons::Ok);
}

bool Dialogs::askYesNo(const QString& text, const QString& title, Icon icon, Button defaultButton)
{
    // Only Yes gives true, so No or None both read as refusal.
    return messageBox(text, title, icon, Buttons::YesNo, defaultButton) == Button::Yes;
}

bool Dialogs::askOkCancel(const QString& text, const QString& title, Icon icon, Button defaultButton)
{
    return messageBox(text, title, icon, Buttons::OkCancel, defaultButton) == Button::Ok;
}

bool Dialogs::printPreview(const QString& title, QTextDocument& document)
{
    // The document is captured by reference and must outlive the preview call.
    return printPreview(title, [&document](QPrinter& printer) { document.print(&printer); });
}

Dialogs& dialogs()
{
    // Built on the first call, even if a replacement is already set.
    static QtDialogs qtDialogs;
    Dialogs* d = current.load();
    return d ? *d : qtDialogs;
}

void setDialogs(Dialogs* dialogs) { current.store(dialogs); }

// The pointer exchange returns the previous pointer, possibly null, which the destructor restores.
DialogsScope::DialogsScope(Dialogs& dialogs) : previous_(current.exchange(&dialogs)) {}
DialogsScope::~DialogsScope() { current.store(previous_); }

}  // namespace folium::ui
