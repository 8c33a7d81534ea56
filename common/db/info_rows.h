#pragma once
// The library's own rows in folium_info (name, value): which suite the database
// belongs to, the version of its tables' layout and the library's name (see
// setup/setup.h for how a database gets them).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace folium::db {

class Database;

inline constexpr const char* kInfoTable = "folium_info";

// The value of a row of folium_info (null when there is none) and its writing.
// A session that may do more than a staff login (Database::catalogueOnly)
// reads it only where the catalogue shows the owner's plain table of text columns,
// nothing of the owner's in its way (no view, rule, child table, row policy or
// type of the owner's): DbError in Chinese otherwise.
QVariant infoValue(Database& db, const QString& name);
// Several rows in one reading, by name (rows not there are left out).
QHash<QString, QString> infoValues(Database& db, const QStringList& names);
void setInfoValue(Database& db, const QString& name, const QString& value);

// The schema_version row of folium_info; 0 when there is none or it is no number.
int storedSchemaVersion(Database& db);
void setStoredSchemaVersion(Database& db, int version);

QString libraryName(Database& db);   // empty when not set
void setLibraryName(Database& db, const QString& name);

}  // namespace folium::db
