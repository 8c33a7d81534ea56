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
// That guard is a lock (flock) on a file that is there already and that only
// those who may run the program read: the public search's settings file, which
// holds its terminal's login. So only the terminal's own users, who may take the
// login's connections anyway, can hold the guard: another user of the machine
// can neither open the file nor put anything in its place (its folder is not
// his), and a file that is no plain file (a named pipe) is never waited on. A
// file that cannot be opened leaves the program unguarded (it cannot read its
// login either). The system lets the lock go when its process ends, however it
// ends, and a program the holder starts does not inherit it. A settings file
// replaced while a copy runs (saved anew) is another file: so the guard also locks
// the file's folder, which a save does not replace, where none but the file's
// readers may open it (the folder closed to the others, as the system-wide
// settings folder is to all but its group, or a folder above it they cannot go
// through, as a home folder of mode 0700); a second copy is then held back after
// any save. A folder others may open is not locked (they could hold it): there the
// guard watches the folder and, when a save has put another file in the place,
// locks that one (as the program's events are taken), so a copy started after the
// save is held back as well. Two guarded files in one closed folder are guarded
// as one.
#pragma once

#include <QString>

#include <memory>

class QFileSystemWatcher;
class QLockFile;

namespace folium::platform {

enum class InstanceScope {
    Session,  // one per user and session (display)
    Machine,  // one on the machine
};

class SingleInstance {
public:
    // The session's guard of `programName`.
    explicit SingleInstance(const QString& programName);
    // The machine's guard: a lock on `sharedFile` (see above).
    static std::unique_ptr<SingleInstance> onSharedFile(const QString& sharedFile);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another guard (in this or another process of the same user; of
    // any user for the machine's guard) holds the program; this guard then holds
    // nothing. A lock that cannot be written (the machine's: opened) at all does
    // not stop the program: it runs unguarded.
    bool alreadyRunning() const { return running_; }

    // When alreadyRunning(): a sentence for the user saying where the other
    // instance runs (its process id; the session's display, or for the machine's
    // guard the user and display that run it, as far as the system tells); else empty.
    QString whereRunning() const;

    // The machine's guard: whether the file it holds is the one at its place now
    // (after a save in a folder others may open, once the new file is locked).
    bool holdsFileInPlace() const;

    // The lock file of the session's guard for `programName` (for diagnostics and tests).
    static QString lockPath(const QString& programName);
    // The session the guards of this process belong to (empty when none is named).
    static QString sessionName();

private:
    SingleInstance() = default;
    InstanceScope scope_ = InstanceScope::Machine;
    std::unique_ptr<QLockFile> lock_;
    int machineLock_ = -1;  // the machine's guard: the locked file
    int folderLock_ = -1;   // and its folder, where only the file's readers may open it
    QString machineFile_;   // the machine's guard's file, by its path
    std::unique_ptr<QFileSystemWatcher> folderWatch_;  // its folder, where others may open it
    void lockFileInPlace();
    QString machineHolder_; // the machine's guard: where the holder runs, when known
    bool held_ = false;
    bool running_ = false;
};

}  // namespace folium::platform
