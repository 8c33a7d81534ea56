// One running instance per program, user and session.
//
//   SingleInstance guard("vexa");
//   if (guard.alreadyRunning()) { show "此子系统已经运行！"; return; }
//
// The guard holds a lock file "folium-<program>@<session>.lock" in the user's
// runtime folder ($XDG_RUNTIME_DIR, private to the user; without it the shared
// temporary folder, with the user's id in the name). The session is the
// graphical display ($WAYLAND_DISPLAY, $DISPLAY) or else $XDG_SESSION_ID, so the
// same user may run the program once in each of his sessions. It is released when the guard is destroyed; when the process dies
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

    // When alreadyRunning(): a sentence for the user saying where the other
    // instance runs (this session's display, its process id); else empty.
    QString whereRunning() const;

    // The lock file used for `programName` (for diagnostics and tests).
    static QString lockPath(const QString& programName);
    // The session the guards of this process belong to (empty when none is named).
    static QString sessionName();

private:
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
    bool running_ = false;
};

}  // namespace folium::platform
