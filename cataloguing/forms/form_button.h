#pragma once
// The command buttons of the cataloguing forms (the shared dialogs and the
// cataloguing program's own small forms).

class QPushButton;
class QWidget;

namespace folium::catforms {

// A push button on `parent` named `name` (the form's control name) showing
// `caption` (UTF-8, with its access key). It never takes Enter as the
// dialog's default: each form decides what Enter does.
QPushButton* commandButton(QWidget* parent, const char* name, const char* caption);

}  // namespace folium::catforms
