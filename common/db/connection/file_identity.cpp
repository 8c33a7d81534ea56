#include "common/db/connection/file_identity.h"

#include <sys/stat.h>

namespace folium::db {

std::optional<FileIdentity> fileIdentity(const QByteArray& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

}  // namespace folium::db
