#pragma once
// The system's names of users and groups, as a reason shown to the operator names
// the owner of a file or a process, and who belongs to a group.

#include <QString>

#include <optional>

#include <sys/types.h>

namespace folium::platform {

// The name of the user `uid`; nullopt where the system knows none.
std::optional<QString> knownUserName(uid_t uid);
// The name of the user `uid`, or his number.
QString userName(uid_t uid);
// The name of the group `gid`, or its number.
QString groupName(gid_t gid);
// Whether the user `uid` is a member of the group `gid`: his own group or one the
// system lists him in. False for a user the system does not know.
bool memberOfGroup(uid_t uid, gid_t gid);

}  // namespace folium::platform
