#pragma once
// The main window's entries for batch changes, the two purges, weeding, and
// the author-number, MARC-definition and classification tables: each opens its
// window modally.

#include <QString>

class QWidget;

namespace folium::db {
class Database;
}

namespace folium::qiro {

struct QiroSession;

bool isUpkeepEntry(const QString& name);
void openUpkeepWindow(const QString& name, const QiroSession& session, db::Database& db, QWidget* parent);

}  // namespace folium::qiro
