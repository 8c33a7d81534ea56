#include "info_rows.h"

#include "common/db/database.h"

namespace folium::db {

QVariant infoValue(Database& db, const QString& name) {
    return db.scalar(QStringLiteral("select value from folium_info where name=?"), {name});
}

void setInfoValue(Database& db, const QString& name, const QString& value) {
    if (db.execute(QStringLiteral("update folium_info set value=? where name=?"), {value, name}) == 0)
        db.execute(QStringLiteral("insert into folium_info (name, value) values (?, ?)"), {name, value});
}

int storedSchemaVersion(Database& db) {
    bool ok = false;
    const int version = infoValue(db, QStringLiteral("schema_version")).toString().toInt(&ok);
    return ok ? version : 0;
}

void setStoredSchemaVersion(Database& db, int version) {
    setInfoValue(db, QStringLiteral("schema_version"), QString::number(version));
}

QString libraryName(Database& db) {
    if (!db.tableExists(QString::fromLatin1(kInfoTable))) return {};
    return infoValue(db, QStringLiteral("library_name")).toString();
}

void setLibraryName(Database& db, const QString& name) {
    setInfoValue(db, QStringLiteral("library_name"), name);
}

}  // namespace folium::db
