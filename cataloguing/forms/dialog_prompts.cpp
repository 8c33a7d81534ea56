/*
 * Routes the MARC routines' messages and Yes/No questions to the shared dialogs service.
 */
#include "cataloguing/forms/dialog_prompts.h"

#include "common/dialogs/dialogs.h"

namespace folium::catforms {

void DialogPrompts::inform(const QString& text) {
    ui::dialogs().info(text);
}

bool DialogPrompts::askYesNo(const QString& text) {
    return ui::dialogs().askYesNo(text, {}, ui::Icon::Information, ui::Button::Yes);
}

}  // namespace folium::catforms
