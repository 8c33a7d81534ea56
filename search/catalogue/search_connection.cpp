#include "search_connection.h"

#include "common/db/database.h"
#include "launcher/session/connection_settings.h"

namespace folium::search {

db::ConnectionString searchConnection(const settings::Settings& stored, QString* error) {
    launcher::ServerLogin login{stored.value(QString::fromLatin1(settings::kServer)),
                                stored.value(QString::fromLatin1(settings::kUser)),
                                stored.value(QString::fromLatin1(settings::kPass))};
    const QString searchUser = stored.value(QString::fromLatin1(settings::kSearchUser));
    if (!searchUser.isEmpty()) {
        login.user = searchUser;
        login.pass = stored.value(QString::fromLatin1(settings::kSearchPass));
    }
    db::ConnectionString cs = launcher::connectionFor(login);
    const QString bad = launcher::applyConnectionOptions(stored, &cs);
    if (error) *error = bad;
    return cs;
}

std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, QString* error) {
    QString bad;
    const db::ConnectionString cs = searchConnection(stored, &bad);
    if (!bad.isEmpty()) {
        if (error) *error = bad;
        return nullptr;
    }
    return db::Database::openReadOnly(cs, error);
}

}  // namespace folium::search
