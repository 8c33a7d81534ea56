/*
 * Stands in for every user dialog without showing one: message boxes get their first button unless
 * the same text keeps coming back, and every other dialog is cancelled. Print and preview requests
 * first run the caller's page painting on a RecordingPrinter to count pages. Each answer is
 * described through m_said, so the report of a step shows what the window asked and what it was
 * told.
 */
#include "common/forms/testing/first_choice_dialogs.h"

#include "common/dialogs/page_recorder.h"

namespace folium::ui::testing {

namespace {

constexpr int kRepeatsBeforeLastButton = 20;

QString shortened(const QString& text) {
    QString one = text.simplified();
    // Collapses whitespace to single spaces and keeps at most 100 characters, adding an ellipsis
    // when cut.
    return one.size() > 100 ? one.left(100) + QStringLiteral("…") : one;
}

}  // namespace

Button FirstChoiceDialogs::messageBox(const QString& text, const QString& title, Icon, Buttons buttons, Button) {
    // Counts consecutive boxes with this same text: the first gets 0 and the 21st in a row reaches
    // 20, which switches to the last button; any other text resets the count.
    m_repeats = text == m_lastText ? m_repeats + 1 : 0;
    m_lastText = text;
    const QList<Button> set = buttonsOf(buttons);
    // first and last follow the order buttonsOf gives.
    const Button answer = m_repeats >= kRepeatsBeforeLastButton ? set.last() : set.first();
    // The title is bracketed only when there is one.
    m_said(QStringLiteral("message %1 「%2」 -> %3")
               .arg(title.isEmpty() ? QString() : QStringLiteral("[") + title + QStringLiteral("]"), shortened(text),
                    buttonName(answer)));
    return answer;
}

std::optional<QString> FirstChoiceDialogs::inputBox(const QString& prompt, const QString&, const QString&) {
    m_said(QStringLiteral("input 「%1」 -> Cancel").arg(shortened(prompt)));
    return std::nullopt;
}

std::optional<QString> FirstChoiceDialogs::openFileName(const FileRequest& request) {
    m_said(QStringLiteral("open file 「%1」 -> Cancel").arg(request.title));
    return std::nullopt;
}

std::optional<QString> FirstChoiceDialogs::saveFileName(const FileRequest& request) {
    m_said(QStringLiteral("save file 「%1」 -> Cancel").arg(request.title));
    return std::nullopt;
}

std::optional<QString> FirstChoiceDialogs::selectFolder(const QString& title, const QString&) {
    m_said(QStringLiteral("folder 「%1」 -> Cancel").arg(title));
    return std::nullopt;
}

std::optional<QFont> FirstChoiceDialogs::selectFont(const QString& title, const QFont&) {
    m_said(QStringLiteral("font 「%1」 -> Cancel").arg(title));
    return std::nullopt;
}

bool FirstChoiceDialogs::printerSetup(QPrinter&) {
    m_said(QStringLiteral("printer set-up -> Cancel"));
    return false;
}

void FirstChoiceDialogs::render(const QString& what, const QString& title, const PaintPages& paint, QPrinter* printer) {
    RecordingPrinter recorder;
    // With no printer the recorder keeps its own page layout.
    if (printer) recorder.setPageLayout(printer->pageLayout());
    // The painting runs now, so page-drawing code is exercised even though the print is then
    // cancelled.
    paint(recorder);
    m_said(QStringLiteral("%1 「%2」, %3 page(s) -> Cancel").arg(what, title).arg(recorder.pages().size()));
}

bool FirstChoiceDialogs::printPreview(const QString& title, const PaintPages& paint, QPrinter* printer) {
    render(QStringLiteral("print preview"), title, paint, printer);
    // Reported as cancelled, like the other dialogs.
    return false;
}

bool FirstChoiceDialogs::print(const QString& title, const PaintPages& paint, QPrinter* printer) {
    render(QStringLiteral("print"), title, paint, printer);
    return false;
}

}  // namespace folium::ui::testing
