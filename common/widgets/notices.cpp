/*
 * Turns notices and handler failures into message boxes through the dialogs seam, mapping the
 * notice's own icon kind onto the dialogs' icon kind.
 */
#include "notices.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"

namespace folium::ui {

namespace {

ui::Icon iconOf(NoticeIcon icon) {
    switch (icon) {
    case NoticeIcon::None: return ui::Icon::None;
    case NoticeIcon::Information: return ui::Icon::Information;
    case NoticeIcon::Exclamation: return ui::Icon::Exclamation;
    case NoticeIcon::Critical: return ui::Icon::Critical;
    }
    // Reached only for a value outside the four listed kinds; such a notice shows without an icon.
    return ui::Icon::None;
}

}  // namespace

void showNotice(const Notice& notice) {
    ui::dialogs().messageBox(notice.text, notice.title, iconOf(notice.icon), ui::Buttons::Ok);
}

void showNotice(const std::optional<Notice>& notice) {
    if (notice) showNotice(*notice);
}

void showFailure(const std::exception& e) {
    ui::dialogs().error(describe(e));
}

void showPlainFailure(const std::exception& e) {
    ui::dialogs().messageBox(describe(e), {}, ui::Icon::None, ui::Buttons::Ok);
}

Icon failureIcon(const db::Database& db, Icon usual) { return db.refusesReplacedLibrary() ? Icon::Critical : usual; }

}  // namespace folium::ui
