#pragma once
// The main window's entries for the operators (用户管理), the operation log
// (系统日志) and the Z39.50 servers (联机服务器管理).

#include <QString>

class QWidget;

namespace folium::db {
class Database;
}

namespace folium::qiro {

// The entries opened here: "yhgl", "xtrz", "lxfwq".
bool isUserWindowEntry(const QString& name);

// Opens the entry's window over `main`: the log and the servers modally; the
// operators without blocking the main window (a second call brings the open
// one to the front). Returns false for an entry that is not one of these.
bool openUserWindow(const QString& name, db::Database& db, QWidget* main);

}  // namespace folium::qiro
