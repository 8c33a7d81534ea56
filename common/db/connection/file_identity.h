#pragma once
// Which file a name stands for now: its device and inode. A file renamed into
// another's place (a library restored by hand, a copy put back) has another
// identity under the same name, while a connection that opened the old one goes
// on reading and writing the old one, which nobody sees any more.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace folium::db {

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file named `path` (in the file system's encoding); none when
// there is no such file, or it cannot be looked at: then *lookedAt (where given)
// is false, and nothing is known of the file either way. One stat call, no
// allocation.
std::optional<FileIdentity> fileIdentity(const QByteArray& path, bool* lookedAt = nullptr);

}  // namespace folium::db
