#include "common/platform/system_users.h"

#include <QByteArray>

#include <grp.h>
#include <pwd.h>

namespace folium::platform {

namespace {

// Room for the entries the system's reentrant lookups fill in.
constexpr qsizetype kEntryBytes = 16384;

}  // namespace

std::optional<QString> knownUserName(uid_t uid) {
    QByteArray buffer(kEntryBytes, '\0');
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return std::nullopt;
}

QString userName(uid_t uid) { return knownUserName(uid).value_or(QString::number(uid)); }

QString groupName(gid_t gid) {
    QByteArray buffer(kEntryBytes, '\0');
    group entry {};
    group* found = nullptr;
    if (::getgrgid_r(gid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QString::number(gid);
}

}  // namespace folium::platform
