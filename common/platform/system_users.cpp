/*
 * Turns numeric user and group ids into names through the system's reentrant passwd and group
 * lookups, each call filling its own buffer of kEntryBytes. userName and groupName fall back to
 * the number; memberOfGroup checks the user's primary group and then the system's group list for
 * that user.
 */
#include "common/platform/system_users.h"

#include <QByteArray>

#include <grp.h>
#include <pwd.h>

#include <vector>

namespace folium::platform {

namespace {

// Room for the entries the system's reentrant lookups fill in.
constexpr qsizetype kEntryBytes = 16384;

}  // namespace

// Empty (nullopt) when the lookup fails or the id has no entry, so a caller can tell a missing
// name from a numeric one.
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

bool memberOfGroup(uid_t uid, gid_t gid) {
    QByteArray buffer(kEntryBytes, '\0');
    passwd entry {};
    passwd* found = nullptr;
    // An id the system cannot look up counts as a member of no group.
    if (::getpwuid_r(uid, &entry, buffer.data(), size_t(buffer.size()), &found) != 0 || !found) return false;
    if (found->pw_gid == gid) return true;
    // The system's list of his groups, asked again with room for all where the first
    // room was too small.
    std::vector<gid_t> groups(64);
    for (;;) {
        int count = int(groups.size());
        const int listed = ::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count);
        if (listed >= 0) {
            // On success the list is cut to the groups actually listed, e.g. 3 of the 64 slots.
            groups.resize(size_t(listed));
            break;
        }
        // A count that did not grow means more room will not help, so the loop stops here instead
        // of asking forever.
        if (count <= int(groups.size())) return false;
        groups.resize(size_t(count));
    }
    for (const gid_t group : groups)
        if (group == gid) return true;
    return false;
}

}  // namespace folium::platform
