/*
 * Builds the cataloguing forms' command buttons: each gets its control name and UTF-8 caption and
 * goes through ui::pressOnEnter.
 */
#include "form_button.h"

#include "common/widgets/entry_keys.h"

#include <QPushButton>

namespace folium::catforms {

QPushButton* commandButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    ui::pressOnEnter(button);
    return button;
}

}  // namespace folium::catforms
