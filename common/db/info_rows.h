#pragma once
// The library's own rows in folium_info (name, value): which suite the database
// belongs to, the version of its tables' layout and the library's name (see
// setup/setup.h for how a database gets them).

#include <QString>
#include <QVariant>

namespace folium::db {

class Database;

inline constexpr const char* kInfoTable = "folium_info";

// The value of a row of folium_info (null when there is none) and its writing.
QVariant infoValue(Database& db, const QString& name);
void setInfoValue(Database& db, const QString& name, const QString& value);

// The schema_version row of folium_info; 0 when there is none or it is no number.
int storedSchemaVersion(Database& db);
void setStoredSchemaVersion(Database& db, int version);

QString libraryName(Database& db);   // empty when not set
void setLibraryName(Database& db, const QString& name);

}  // namespace folium::db
