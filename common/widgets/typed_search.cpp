#include "common/widgets/typed_search.h"

#include "common/db/search/column_width.h"
#include "common/dialogs/dialogs.h"
#include "common/text/typed_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>

namespace folium::ui {

namespace {

QString typedIn(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->currentText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(box)) return rich->toPlainText();
    return {};
}

constexpr int kQtLimit = 32767;  // a QLineEdit's own

// Where the character that ends just before `i` begins.
qsizetype characterBefore(const QString& text, qsizetype i) {
    if (i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate()) return i - 2;
    return i - 1;
}

qsizetype characterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++count)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return count;
}

// Keeps a line's text to `limit` characters, counted whole. What goes beyond is
// taken from just before the cursor (what was typed or pasted last), then from the
// end, a character at a time: never half of one. The line's maxLength is set to
// twice the limit, the most UTF-16 units that many characters take, so Qt's own
// cut never bites first; where that cut halves a pair, the half left is the first
// character taken away.
class ColumnCharacters final : public QValidator {
public:
    explicit ColumnCharacters(QObject* parent) : QValidator(parent) {}

    int limit = 0;  // none

    State validate(QString& input, int& pos) const override {
        if (limit <= 0) return Acceptable;
        qsizetype excess = characterCount(input) - limit;
        if (excess <= 0) return Acceptable;
        qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
        if (end > 0 && end < input.size() && input[end - 1].isHighSurrogate() && input[end].isLowSurrogate()) ++end;
        qsizetype start = end;
        for (; excess > 0 && start > 0; --excess) start = characterBefore(input, start);
        input.remove(start, end - start);
        qsizetype size = input.size();
        for (; excess > 0 && size > 0; --excess) size = characterBefore(input, size);
        input.truncate(size);
        pos = int(std::min(start, size));
        return Acceptable;
    }
};

ColumnCharacters* guardOf(const QLineEdit* line) {
    return line ? dynamic_cast<ColumnCharacters*>(const_cast<QValidator*>(line->validator())) : nullptr;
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
    auto* guard = guardOf(line);
    if (!guard && !line->validator()) {
        guard = new ColumnCharacters(line);
        line->setValidator(guard);
    }
    if (!guard) {  // a line checked by a validator of its own counts UTF-16 units
        line->setMaxLength(width > 0 ? width : kQtLimit);
        return;
    }
    // The limit first: setting maxLength sets the text again, through the guard.
    guard->limit = width > 0 ? width : 0;
    line->setMaxLength(width > 0 ? std::min(2 * width, kQtLimit) : kQtLimit);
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

int characterLimit(const QLineEdit* line) {
    if (!line) return 0;
    if (const auto* guard = guardOf(line); guard && guard->limit > 0) return guard->limit;
    return line->maxLength();
}

void widenToHold(QLineEdit* line, const QString& text) {
    if (!line) return;
    auto* guard = guardOf(line);
    if (!guard || guard->limit <= 0) {
        if (text.size() > line->maxLength()) line->setMaxLength(int(text.size()));
        return;
    }
    const qsizetype count = characterCount(text);
    if (count <= guard->limit) return;
    guard->limit = int(count);
    line->setMaxLength(int(std::max<qsizetype>(2 * count, line->maxLength())));
}

}  // namespace folium::ui
