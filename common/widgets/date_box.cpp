#include "date_box.h"

#include "common/platform/clock.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QObject>

namespace folium::ui {

namespace {

// The empty box shows only the blank text, which no typed digit can be added to:
// the first digit puts today's date in with its year selected, then goes on.
class BlankDateTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = static_cast<QDateEdit*>(watched);
        if (event->type() == QEvent::KeyPress && box->date() == box->minimumDate()) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1 && text[0].isDigit()) {
                box->setDate(platform::clock().today());
                box->setSelectedSection(QDateTimeEdit::YearSection);
            }
        }
        return false;
    }
};

}  // namespace

void makeBlankableDate(QDateEdit* box, const QDate& blank) {
    box->setMinimumDate(blank);
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDate(blank);
    box->installEventFilter(new BlankDateTyping(box));
}

}  // namespace folium::ui
