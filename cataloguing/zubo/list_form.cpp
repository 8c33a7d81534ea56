/*
 * Sets the window's object name and caption. The flags, fixed-size by default, are passed to
 * QDialog.
 */
#include "cataloguing/zubo/list_form.h"

namespace folium::zubo {

ListForm::ListForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent, const char* name,
                   const QString& title, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_session(session), m_db(db) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
}

}  // namespace folium::zubo
