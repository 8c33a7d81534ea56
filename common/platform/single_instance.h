// One running instance per program and user.
//
//   SingleInstance guard("vexa");
//   if (guard.alreadyRunning()) { show "此子系统已经运行！"; return; }
//
// The guard holds a lock file "folium-<program>.lock" in the user's runtime
// folder (QStandardPaths::RuntimeLocation, $XDG_RUNTIME_DIR, private to the
// user). It is released when the guard is destroyed; when the process dies
// without releasing it, the next guard finds the lock stale (its owner no
// longer runs) and takes it over. Keep the guard alive for the whole run of
// the program (a local in main()).
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace folium::platform {

class SingleInstance {
public:
    explicit SingleInstance(const QString& programName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another guard (in this or another process of the same user)
    // holds the program; this guard then holds nothing. A lock that cannot be
    // written at all (no runtime folder) does not stop the program: it runs unguarded.
    bool alreadyRunning() const { return running_; }

    // The lock file used for `programName` (for diagnostics and tests).
    static QString lockPath(const QString& programName);

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    bool running_ = false;
};

}  // namespace folium::platform
