#pragma once
// The step a restore takes after copying an older backup back: the database's
// tables are brought up to the layout this program uses.

#include <QString>

namespace folium::db { class Database; }

namespace folium::backup {

// Runs the numbered upgrade steps from `fromVersion` up to db::kSchemaVersion
// on `db` (the restored copy, before it replaces the live database). Returns
// false and the reason when the copy cannot be brought up to date.
bool upgradeRestoredDatabase(db::Database& db, int fromVersion, QString* error);

}  // namespace folium::backup
