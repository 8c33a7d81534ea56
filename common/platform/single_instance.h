// One running instance per program, user and session (or per machine).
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
//
// A program that holds something of the machine's own (the public search holds
// the connections its terminal's login may have) takes the machine's guard
// instead: one instance on the machine, whatever user or display starts it.
// That guard is a lock (flock) on the file "folium-<program>.lock" in the
// machine's lock folder (/run/lock, else /var/lock or /tmp; $FOLIUM_LOCK_DIR for
// tests), which any user may open; the system lets it go when its process ends,
// however it ends, and a program the holder starts does not inherit it.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace folium::platform {

enum class InstanceScope {
    Session,  // one per user and session (display)
    Machine,  // one on the machine
};

class SingleInstance {
public:
    explicit SingleInstance(const QString& programName, InstanceScope scope = InstanceScope::Session);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another guard (in this or another process of the same user; of
    // any user for the machine's guard) holds the program; this guard then holds
    // nothing. A lock that cannot be written (the machine's: opened) at all does
    // not stop the program: it runs unguarded.
    bool alreadyRunning() const { return running_; }

    // When alreadyRunning(): a sentence for the user saying where the other
    // instance runs (this session's display, its process id); else empty.
    QString whereRunning() const;

    // The lock file used for `programName` (for diagnostics and tests).
    static QString lockPath(const QString& programName, InstanceScope scope = InstanceScope::Session);
    // The session the guards of this process belong to (empty when none is named).
    static QString sessionName();

private:
    InstanceScope scope_;
    std::unique_ptr<QLockFile> lock_;
    int machineLock_ = -1;  // the machine's guard: the locked file
    bool held_ = false;
    bool running_ = false;
};

}  // namespace folium::platform
