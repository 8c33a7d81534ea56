#pragma once
// What the printed-list and label windows of the program share: their frame
// (a fixed-size dialog without minimise and maximise buttons), the session and
// database they read, and the words they show when nothing matches.

#include <QDialog>
#include <QString>

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

inline constexpr Qt::WindowFlags kFixedFormFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                   Qt::CustomizeWindowHint;

// A length of the forms' design (twips, 15 to a pixel) on the screen.
inline constexpr int twipsToPixels(int twips) { return twips / 15; }

// "没有符合条件的记录!" (the label forms; the holdings lists end it with "！").
inline constexpr const char* kNothingFound = "没有符合条件的记录!";

class ListForm : public QDialog {
    Q_OBJECT
protected:
    // The window named `name` with the caption `title`; `flags` as the window wants them.
    ListForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent, const char* name,
             const QString& title, Qt::WindowFlags flags = kFixedFormFlags);

    cat::CatalogueSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::zubo
