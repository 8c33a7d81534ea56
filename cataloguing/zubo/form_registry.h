#pragma once
// The forms the main window opens, by name ("frm_MrcEdit", "bm_cs" …).
//
// Forms of the cataloguing editors and the printing tools register a factory
// here before the main window is built; the main window enables an entry
// exactly when its form has a factory, so an entry whose form is not part of
// the program yet stays visible and disabled.
//
//   registerForm("frm_bmdy", [](FormContext& c) { return new frm_bmdy(c.session, c.db, c.parent); });
//
// The main window shows the dialog it gets modally (exec) or, for the entries
// that open a window beside it, modeless; either way it deletes the dialog
// when it closes.

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

struct FormContext {
    QWidget* parent;              // the main window
    cat::CatalogueSession& session;
    db::Database& db;             // the program's connection
};

using FormFactory = std::function<QDialog*(FormContext& context)>;

void registerForm(const QString& form, FormFactory factory);
void unregisterForm(const QString& form);
// The factory of `form`, or an empty function when none is registered.
FormFactory formFactory(const QString& form);

}  // namespace folium::zubo
