/*
 * Lists each line edit that hides its text in a non-Normal echo mode, yet for which showsAsStars
 * does not hold; each gets one line naming it or its class.
 */
#include "common/forms/testing/password_check.h"

#include "common/widgets/password_box.h"

#include <QLineEdit>

namespace folium::ui::testing {

QStringList passwordBoxFaults(const QWidget& window) {
    QStringList faults;
    QList<const QLineEdit*> boxes = window.findChildren<const QLineEdit*>();
    // findChildren leaves out the window itself, so a window that is a line edit is checked first.
    if (auto* self = qobject_cast<const QLineEdit*>(&window)) boxes.prepend(self);
    for (const QLineEdit* box : boxes) {
        if (box->echoMode() == QLineEdit::Normal || showsAsStars(*box)) continue;
        const QString name = box->objectName().isEmpty() ? QStringLiteral("(QLineEdit)") : box->objectName();
        faults << QStringLiteral("password box %1 of %2 「%3」 does not show \"*\" (made without showAsStars)")
                      .arg(name, window.objectName(), window.windowTitle());
    }
    return faults;
}

}  // namespace folium::ui::testing
