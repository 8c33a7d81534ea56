#include "common/backup/copy_owners.h"

#include "common/db/database.h"

#include <QMap>
#include <QStringList>

namespace folium::backup {

namespace {

// A catalogue whose rows have an owner: its name, the column of a row's identity
// and the owner's column; `only` keeps some of its rows.
struct OwnedCatalogue {
    const char* catalogue;
    const char* id;
    const char* owner;
    const char* only;
};

// pg_user_mappings stands for pg_user_mapping, which keeps the mappings' options
// from all but a superuser; a mapping for PUBLIC is its server's owner's.
constexpr OwnedCatalogue kOwned[] = {
    // An index's and a toast table's owner is always their table's.
    {"pg_class", "oid", "relowner", "cast(o.relkind as pg_catalog.text) operator(pg_catalog.<>) all (array['i', 'I', 't'])"},
    {"pg_proc", "oid", "proowner", ""},
    {"pg_type", "oid", "typowner", ""},
    {"pg_namespace", "oid", "nspowner", ""},
    {"pg_operator", "oid", "oprowner", ""},
    {"pg_opclass", "oid", "opcowner", ""},
    {"pg_opfamily", "oid", "opfowner", ""},
    {"pg_collation", "oid", "collowner", ""},
    {"pg_conversion", "oid", "conowner", ""},
    {"pg_ts_config", "oid", "cfgowner", ""},
    {"pg_ts_dict", "oid", "dictowner", ""},
    {"pg_language", "oid", "lanowner", ""},
    {"pg_foreign_data_wrapper", "oid", "fdwowner", ""},
    {"pg_foreign_server", "oid", "srvowner", ""},
    {"pg_extension", "oid", "extowner", ""},
    {"pg_event_trigger", "oid", "evtowner", ""},
    {"pg_publication", "oid", "pubowner", ""},
    {"pg_statistic_ext", "oid", "stxowner", ""},
    {"pg_largeobject_metadata", "oid", "lomowner", ""},
    {"pg_default_acl", "oid", "defaclrole", ""},
    {"pg_user_mappings", "umid", "umuser", "o.umuser operator(pg_catalog.<>) cast(0 as pg_catalog.oid)"},
    {"pg_database", "oid", "datdba", "o.datname operator(pg_catalog.=) pg_catalog.current_database()"},
};

// How many objects of one role the refusal names.
constexpr int kNamedPerRole = 10;

QString othersObjectsQuery() {
    QStringList owned;
    for (const OwnedCatalogue& c : kOwned) {
        // The classes of the descriptions: a user mapping is described by pg_user_mapping's.
        const QString described = QString::fromLatin1(c.catalogue) == QLatin1String("pg_user_mappings")
                                      ? QStringLiteral("pg_user_mapping")
                                      : QString::fromLatin1(c.catalogue);
        QString part = QStringLiteral("select cast('pg_catalog.%1' as pg_catalog.regclass), o.%2, o.%3 from pg_catalog.%4 o")
                           .arg(described, QLatin1String(c.id), QLatin1String(c.owner), QLatin1String(c.catalogue));
        if (*c.only) part += QStringLiteral(" where ") + QLatin1String(c.only);
        owned << part;
    }
    // Objects from 16384 on are a user's; the server's first superuser is role 10.
    // An extension's member (a dependency of kind 'e') is its extension's, and what
    // is part of another object (kind 'i': an array or row type, a toast table, a
    // range's multirange) is owned as that object is, which is counted itself.
    return QStringLiteral(
               "with owned(classid, objid, owner) as (%1), "
               "ours(r) as (select r.oid from pg_catalog.pg_roles r where r.rolname operator(pg_catalog.=) ?"
               "  union all select cast(pg_catalog.to_regrole('pg_database_owner') as pg_catalog.oid)) "
               "select cast(pg_catalog.pg_get_userbyid(o.owner) as pg_catalog.text),"
               "  pg_catalog.pg_describe_object(o.classid, o.objid, 0) from owned o "
               "where not exists (select from ours where ours.r operator(pg_catalog.=) o.owner)"
               "  and not (o.objid operator(pg_catalog.<) cast(16384 as pg_catalog.oid)"
               "    and o.owner operator(pg_catalog.=) cast(10 as pg_catalog.oid))"
               "  and not exists (select from pg_catalog.pg_depend d where d.classid operator(pg_catalog.=) o.classid"
               "    and d.objid operator(pg_catalog.=) o.objid"
               "    and (d.deptype operator(pg_catalog.=) 'e' or d.deptype operator(pg_catalog.=) 'i')) "
               "order by 1, 2")
        .arg(owned.join(QStringLiteral(" union all ")));
}

}  // namespace

QString othersObjectsRefusal(db::Database& copy, const QString& owner, const QString& library) {
    const db::ResultTable found = copy.select(othersObjectsQuery(), {owner});
    if (found.rowCount() == 0) return {};
    QMap<QString, QStringList> byRole;
    for (const QVariantList& row : found.rows) byRole[row.value(0).toString()] << row.value(1).toString();
    QStringList said;
    for (auto it = byRole.cbegin(); it != byRole.cend(); ++it) {
        const QStringList& objects = it.value();
        QString named = objects.mid(0, kNamedPerRole).join(QStringLiteral("、"));
        if (objects.size() > kNamedPerRole) named += QStringLiteral("等%1个对象").arg(objects.size());
        said << QStringLiteral("属于[%1]的%2").arg(it.key(), named);
    }
    return QStringLiteral("备份载入后，其中有不属于图书馆的所有者[%1]的对象：%2。恢复只把属于所有者的对象放进图书馆，"
                          "数据库[%3]没有恢复，没有改变。")
        .arg(owner, said.join(QStringLiteral("；")), library);
}

}  // namespace folium::backup
