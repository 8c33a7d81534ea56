/*
 * Builds the line edits the MARC copy windows share; the selecting box defers its select-all so
 * that focusing it leaves the whole text selected.
 */
#include "copy_form_parts.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace folium::marcbatch {

namespace {

class SelectingLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // Queued to run after this event, so the cursor placed by the focusing mouse press does
        // not undo the selection.
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
};

}  // namespace

QLineEdit* makeSelectingBox(const QString& text, QWidget* parent) { return new SelectingLineEdit(text, parent); }

QLineEdit* makeRecordsPerFileBox(QWidget* parent) {
    QLineEdit* box = makeSelectingBox(QStringLiteral("1000"), parent);
    box->setObjectName(QStringLiteral("TxtCs"));
    // The pattern also accepts empty text, which RecordsPerFile refuses.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

QLineEdit* makeFileNameBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setStyleSheet(QStringLiteral("background: palette(button);"));
    return box;
}

}  // namespace folium::marcbatch
