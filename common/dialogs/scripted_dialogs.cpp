/*
 * Answers dialogs from queues a test fills beforehand and records each dialog asked, in order, as
 * an Asked entry. Each call takes the front of its own queue (buttons, inputs, paths, fonts,
 * printer set-ups, prints). When that queue is empty, it falls back to a fixed answer and leaves
 * the entry marked unscripted. Print and preview first paint on a RecordingPrinter, so their entry
 * holds the pages. The queries filter the record by kind, by message or by whether an answer was
 * scripted.
 */
#include "common/dialogs/scripted_dialogs.h"

namespace folium::ui {

// The returned reference holds only until asked_ grows again.
Asked& ScriptedDialogs::record(DialogKind kind, const QString& text, const QString& title)
{
    Asked a;
    a.kind = kind;
    a.text = text;
    a.title = title;
    asked_.append(a);
    return asked_.last();
}

Button ScriptedDialogs::messageBox(const QString& text, const QString& title, Icon icon, Buttons buttons,
                                   Button defaultButton)
{
    // A meanwhile callback may record more dialogs and move asked_'s storage, so the entry is
    // found again by this index afterwards.
    const qsizetype index = asked_.size();
    Asked& asked = record(DialogKind::Message, text, title);
    asked.icon = icon;
    asked.buttons = buttons;
    asked.defaultButton = defaultButton;
    const QList<Button> set = buttonsOf(buttons);
    // Without a queued button, the box takes the unscripted button if it has one, else the default
    // button if it is in the set, else the first. For example, YesNo with default None gives Yes.
    const bool scripted = !buttons_.isEmpty();
    Button button = Button::None;
    if (scripted) {
        // answer() fills buttons_ and meanwhiles_ in pairs, so both fronts belong to this box; an
        // empty callback is skipped.
        button = buttons_.takeFirst();
        // What happens while the box is up may ask boxes of its own (recorded after this one).
        if (const std::function<void()> meanwhile = meanwhiles_.takeFirst()) meanwhile();
    } else if (set.contains(unscriptedButton_)) {
        button = unscriptedButton_;
    } else {
        button = set.contains(defaultButton) ? defaultButton : set.first();
    }
    Asked& a = asked_[index];
    a.scripted = scripted;
    a.button = button;
    return button;
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& prompt, const QString& title,
                                                 const QString& defaultText)
{
    Asked& a = record(DialogKind::Input, prompt, title);
    a.defaultText = defaultText;
    if (!inputs_.isEmpty()) {
        a.scripted = true;
        a.answer = inputs_.takeFirst();
    }
    return a.answer;
}

// Open, save and folder dialogs all draw from the one paths_ queue, so paths are queued in the
// order the program asks for them.
std::optional<QString> ScriptedDialogs::takePath(Asked& a)
{
    if (!paths_.isEmpty()) {
        a.scripted = true;
        a.answer = paths_.takeFirst();
    }
    return a.answer;
}

std::optional<QString> ScriptedDialogs::openFileName(const FileRequest& request)
{
    Asked& a = record(DialogKind::OpenFile, {}, request.title);
    a.file = request;
    return takePath(a);
}

std::optional<QString> ScriptedDialogs::saveFileName(const FileRequest& request)
{
    Asked& a = record(DialogKind::SaveFile, {}, request.title);
    a.file = request;
    return takePath(a);
}

std::optional<QString> ScriptedDialogs::selectFolder(const QString& title, const QString& startFolder)
{
    Asked& a = record(DialogKind::Folder, {}, title);
    a.file.title = title;
    a.file.fileName = startFolder;
    return takePath(a);
}

std::optional<QFont> ScriptedDialogs::selectFont(const QString& title, const QFont& initial)
{
    Asked& a = record(DialogKind::Font, {}, title);
    a.font = initial;
    // With no font queued, the dialog answers as cancelled.
    if (fonts_.isEmpty())
        return std::nullopt;
    a.scripted = true;
    return fonts_.takeFirst();
}

bool ScriptedDialogs::printerSetup(QPrinter&)
{
    Asked& a = record(DialogKind::PrinterSetup, {}, {});
    // An unscripted set-up counts as cancelled. The printer is never changed, even by a scripted
    // true.
    if (setups_.isEmpty())
        return false;
    a.scripted = true;
    return setups_.takeFirst();
}

// The recorder takes the page layout of the program's printer, if one is given, so the pages match
// its paper, orientation and margins.
QList<RecordedPage> ScriptedDialogs::render(const PaintPages& paint, QPrinter* printer)
{
    RecordingPrinter recorder;
    if (printer)
        recorder.setPageLayout(printer->pageLayout());
    paint(recorder);
    return recorder.pages();
}

bool ScriptedDialogs::printPreview(const QString& title, const PaintPages& paint, QPrinter* printer)
{
    // Painting runs before the record is made, so any dialog asked while painting is recorded
    // ahead of the preview.
    QList<RecordedPage> pages = render(paint, printer);
    Asked& a = record(DialogKind::Preview, {}, title);
    a.pages = std::move(pages);
    if (prints_.isEmpty())
        return false;
    a.scripted = true;
    return prints_.takeFirst();
}

bool ScriptedDialogs::print(const QString& title, const PaintPages& paint, QPrinter* printer)
{
    QList<RecordedPage> pages = render(paint, printer);
    Asked& a = record(DialogKind::Print, {}, title);
    a.pages = std::move(pages);
    // Unlike a preview, an unscripted print succeeds. Preview and print share the prints_ queue.
    if (prints_.isEmpty())
        return true;
    a.scripted = true;
    return prints_.takeFirst();
}

void ScriptedDialogs::answer(Button button) { answer(button, {}); }

void ScriptedDialogs::answer(Button button, std::function<void()> meanwhile) {
    buttons_.append(button);
    meanwhiles_.append(std::move(meanwhile));
}
void ScriptedDialogs::answerInput(std::optional<QString> text) { inputs_.append(std::move(text)); }
void ScriptedDialogs::answerFile(std::optional<QString> path) { paths_.append(std::move(path)); }
void ScriptedDialogs::answerFont(std::optional<QFont> font) { fonts_.append(std::move(font)); }
void ScriptedDialogs::answerPrinterSetup(bool confirmed) { setups_.append(confirmed); }
void ScriptedDialogs::answerPrint(bool printed) { prints_.append(printed); }
void ScriptedDialogs::setUnscriptedButton(Button button) { unscriptedButton_ = button; }

QList<Asked> ScriptedDialogs::asked(DialogKind kind) const
{
    QList<Asked> out;
    for (const Asked& a : asked_)
        if (a.kind == kind)
            out.append(a);
    return out;
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Asked& a : asked_)
        if (a.kind == DialogKind::Message)
            out.append(a.text);
    return out;
}

// The dialogs answered by a fallback rather than from a queue, in the order they were asked.
QList<Asked> ScriptedDialogs::unscripted() const
{
    QList<Asked> out;
    for (const Asked& a : asked_)
        if (!a.scripted)
            out.append(a);
    return out;
}

// Meanwhile callbacks are not counted, since each one pairs with a button.
int ScriptedDialogs::pendingAnswers() const
{
    return int(buttons_.size() + inputs_.size() + paths_.size() + fonts_.size() + setups_.size()
               + prints_.size());
}

// Resets the queues, the record and the unscripted button to those of a fresh object.
void ScriptedDialogs::clear()
{
    *this = ScriptedDialogs();
}

}  // namespace folium::ui
