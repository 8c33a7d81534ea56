#include "notices.h"

#include "common/db/db_error.h"
#include "common/dialogs/dialogs.h"

namespace folium::zubo {

namespace {

ui::Icon iconOf(cat::NoticeIcon icon) {
    switch (icon) {
    case cat::NoticeIcon::None: return ui::Icon::None;
    case cat::NoticeIcon::Information: return ui::Icon::Information;
    case cat::NoticeIcon::Exclamation: return ui::Icon::Exclamation;
    case cat::NoticeIcon::Critical: return ui::Icon::Critical;
    }
    return ui::Icon::None;
}

}  // namespace

void showNotice(const cat::Notice& notice) {
    ui::dialogs().messageBox(notice.text, notice.title, iconOf(notice.icon), ui::Buttons::Ok);
}

QString describe(const std::exception& e) {
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e)) return dbError->message();
    return QString::fromStdString(e.what());
}

void showFailure(const std::exception& e) {
    ui::dialogs().info(describe(e));
}

void showPlainFailure(const std::exception& e) {
    ui::dialogs().messageBox(describe(e), {}, ui::Icon::None, ui::Buttons::Ok);
}

}  // namespace folium::zubo
