#include "common/widgets/typed_search.h"

#include "common/dialogs/dialogs.h"
#include "common/text/typed_text.h"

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

}  // namespace folium::ui
