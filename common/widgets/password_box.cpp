/*
 * Makes a line edit mask with '*' by giving it its own proxy style that answers only the
 * password-character hint, and tags the box with a property so that showsAsStars can tell a box
 * made here from one merely put in password mode.
 */
#include "password_box.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace folium::ui {

namespace {

constexpr char kMadeHere[] = "foliumStarPassword";

// The application's style, but "*" for a password's characters.
class StarMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

void showAsStars(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    auto* style = new StarMaskStyle;
    // The style is a Qt child of the box, so it is deleted with the box.
    style->setParent(box);
    box->setStyle(style);
    box->setProperty(kMadeHere, true);
}

bool showsAsStars(const QLineEdit& box) {
    return box.property(kMadeHere).toBool() && box.echoMode() == QLineEdit::Password &&
           box.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &box) == '*';
}

}  // namespace folium::ui
