#include "common/widgets/typed_search.h"

#include "common/db/column_width.h"
#include "common/dialogs/dialogs.h"
#include "common/text/typed_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace folium::ui {

namespace {

QString typedIn(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->toPlainText();
    return {};
}

}  // namespace

bool refuseUnsearchableText(std::initializer_list<QWidget*> boxes) {
    for (QWidget* box : boxes) {
        if (!box) continue;
        if (const auto refusal = text::typedTextRefusal(typedIn(box))) {
            dialogs().info(*refusal);
            box->setFocus();
            return true;
        }
    }
    return false;
}

void fitToColumn(QWidget* box, const QString& table, const QString& column) {
    auto* line = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box)) line = combo->lineEdit();
    if (!line) return;
    const int width = db::columnWidth(table, column);
    constexpr int kQtLimit = 32767;  // a QLineEdit's own
    line->setMaxLength(width > 0 ? width : kQtLimit);
}

void fitToColumn(QWidget* box, const db::TextColumn& column) { fitToColumn(box, column.table, column.column); }

void fitToChosenColumn(QWidget* box, const QList<QWidget*>& choices, std::function<db::TextColumn()> column) {
    if (!box || !column) return;
    const auto fit = [box, column] { fitToColumn(box, column()); };
    for (QWidget* choice : choices) {
        if (auto* combo = qobject_cast<QComboBox*>(choice))
            QObject::connect(combo, &QComboBox::currentIndexChanged, box, fit);
        else if (auto* button = qobject_cast<QAbstractButton*>(choice))
            QObject::connect(button, &QAbstractButton::toggled, box, fit);
    }
    fit();
}

}  // namespace folium::ui
