#pragma once
// The dialogs of the every-window test: a message box answers its first button
// (Yes, OK, Retry, Abort), every other dialog is cancelled; print previews and
// prints draw their pages on a recording printer first, so that the drawing
// runs too. A box asked again and again with the same text (a retry loop) is
// answered with its last button from the 20th time on. Each box is told to
// `said` (for the report of the step).

#include "common/dialogs/dialogs.h"

#include <functional>

namespace folium::ui::testing {

class FirstChoiceDialogs final : public Dialogs {
public:
    using Dialogs::printPreview;

    explicit FirstChoiceDialogs(std::function<void(const QString&)> said) : m_said(std::move(said)) {}

    Button messageBox(const QString& text, const QString& title, Icon icon, Buttons buttons,
                      Button defaultButton) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    std::optional<QString> openFileName(const FileRequest& request) override;
    std::optional<QString> saveFileName(const FileRequest& request) override;
    std::optional<QString> selectFolder(const QString& title, const QString& startFolder) override;
    std::optional<QFont> selectFont(const QString& title, const QFont& initial) override;
    bool printerSetup(QPrinter& printer) override;
    bool printPreview(const QString& title, const PaintPages& paint, QPrinter* printer) override;
    bool print(const QString& title, const PaintPages& paint, QPrinter* printer) override;

private:
    void render(const QString& what, const QString& title, const PaintPages& paint, QPrinter* printer);

    std::function<void(const QString&)> m_said;
    QString m_lastText;
    int m_repeats = 0;
};

}  // namespace folium::ui::testing
