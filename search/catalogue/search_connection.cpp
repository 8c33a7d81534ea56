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

bool serverRefusesWrites(db::Database& db) {
    if (db.kind() != db::Kind::PostgreSQL) return true;
    if (db.scalar(QStringLiteral("select pg_is_in_recovery()")).toBool()) return true;
    // Owning a table allows dropping it, whatever the privileges say.
    const QVariant writes = db.scalar(QStringLiteral(
        "select (select rolsuper or rolcreaterole or rolbypassrls from pg_roles where rolname = current_user)"
        " or has_schema_privilege('public', 'CREATE')"
        " or has_database_privilege(current_database(), 'CREATE')"
        " or exists (select 1 from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        "            where n.nspname = 'public' and c.relkind in ('r', 'p', 'v', 'm', 'f', 'S')"
        "              and (pg_has_role(c.relowner, 'USAGE')"
        "                   or (c.relkind = 'S' and has_sequence_privilege(c.oid, 'USAGE, UPDATE'))"
        "                   or (c.relkind <> 'S' and"
        "                       has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE, TRIGGER, REFERENCES'))))"));
    return !writes.toBool();
}

QString searchLoginProblem(db::Database& db, const settings::Settings& stored) {
    if (serverRefusesWrites(db)) return {};
    const QString searchUser = stored.value(QString::fromLatin1(settings::kSearchUser));
    const QString where = QStringLiteral("请用系统配置工具填写本机的[检索账号]和[检索密码]（配置文件 %1 中的 %2 和 %3），"
                                         "即服务器配置工具建立数据库时建立的只读检索账号；"
                                         "也可以把检索终端连接到只读的备用服务器。")
                              .arg(settings::filePath(), QString::fromLatin1(settings::kSearchUser),
                                   QString::fromLatin1(settings::kSearchPass));
    if (searchUser.isEmpty())
        return QStringLiteral("配置中没有检索账号：图书检索工具不能用可以修改数据的工作人员账号[%1]连接数据库。")
                   .arg(stored.value(QString::fromLatin1(settings::kUser))) +
               where;
    return QStringLiteral("检索账号[%1]可以修改数据库：图书检索工具只用只读的账号连接数据库。").arg(searchUser) + where;
}

}  // namespace folium::search
