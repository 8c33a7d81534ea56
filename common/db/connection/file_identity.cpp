#include "common/db/connection/file_identity.h"

#include <cerrno>
#include <sys/stat.h>

namespace folium::db {

std::optional<FileIdentity> fileIdentity(const QByteArray& path, bool* lookedAt) {
    struct stat st {};
    if (lookedAt) *lookedAt = true;
    if (path.isEmpty()) return std::nullopt;
    if (::stat(path.constData(), &st) != 0) {
        // No file under the name is a fact; a folder this user may not search is not.
        if (lookedAt) *lookedAt = errno == ENOENT || errno == ENOTDIR;
        return std::nullopt;
    }
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

}  // namespace folium::db
