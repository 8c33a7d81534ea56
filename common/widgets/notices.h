#pragma once
// Showing what the engine routines have to tell the operator, and the error
// boxes of the forms' handlers, through the dialogs seam.

#include "common/notice/notice.h"
#include "common/text/describe.h"

#include <QString>

#include <exception>
#include <optional>

namespace folium::ui {

// The notice in a message box with its icon and title (OK button).
void showNotice(const Notice& notice);
// The same when there is one; nothing when there is none.
void showNotice(const std::optional<Notice>& notice);

// A handler's failure: its description in an error box.
void showFailure(const std::exception& e);

// The description alone, OK button, no icon.
void showPlainFailure(const std::exception& e);

}  // namespace folium::ui
