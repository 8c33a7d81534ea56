#pragma once
// Showing what the engine routines have to tell the operator, and the error
// boxes of the forms' handlers, through the dialogs seam.

#include "common/dialogs/dialogs.h"
#include "common/notice/notice.h"
#include "common/text/describe.h"

#include <QString>

#include <exception>
#include <optional>

namespace folium::db {
class Database;  // database.h
}

namespace folium::ui {

// The notice in a message box with its icon and title (OK button).
void showNotice(const Notice& notice);
// The same when there is one; nothing when there is none.
void showNotice(const std::optional<Notice>& notice);

// A handler's failure: its description in an error box.
void showFailure(const std::exception& e);

// The description alone, OK button, no icon.
void showPlainFailure(const std::exception& e);

// The icon of a box that tells a failure of work on `db`: the error icon where the
// connection now refuses its library (another library's file or content was put
// in its place), as a window's opening refused for it has; else `usual`, the
// icon the window has always given such a box.
Icon failureIcon(const db::Database& db, Icon usual);

}  // namespace folium::ui
