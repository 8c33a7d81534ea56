#pragma once
// Showing what the frame routines have to tell the operator, and the error
// boxes of the forms' handlers, through the dialogs seam.

#include "cataloguing/frame/notice.h"
#include "common/text/describe.h"

#include <QString>

#include <exception>

namespace folium::zubo {

// The notice in a message box with its icon and title (OK button).
void showNotice(const cat::Notice& notice);

// A handler's failure: its description in an information box.
void showFailure(const std::exception& e);

// The description alone, OK button, no icon.
void showPlainFailure(const std::exception& e);

}  // namespace folium::zubo
