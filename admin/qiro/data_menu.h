#pragma once
// The entries of the menu 数据管理 (&G): 数据备份 and 数据恢复 (one window, each
// with its caption and option set after loading), 系统维护, 系统初始化 and
// 修改维护授权码 (the access code those two ask for).

#include "qiro_session.h"

class QWidget;

namespace folium::db {
class Database;
}

namespace folium::qiro {

// Whether `name` is one of these entries.
bool isDataEntry(const QString& name);

// Opens the entry's window modally; false when `name` is not one of them.
bool openDataWindow(const QString& name, const QiroSession& session, db::Database& db, QWidget* parent);

}  // namespace folium::qiro
