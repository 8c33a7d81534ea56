#pragma once
// The system's names of users and groups, as a reason shown to the operator names
// the owner of a file or a process.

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

}  // namespace folium::platform
