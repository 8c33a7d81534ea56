#pragma once
// A path walked without following a link another user planted on it: what a
// program that writes a file (a backup, a library restored, a settings file) needs
// of every folder on the way, not only of the file's own name. The system follows
// a link on a folder's path wherever it points (unless fs.protected_symlinks
// keeps it, and only in a folder every user may write), so that another user's
// link in a shared folder would make the file written land in the folder the link
// points to, over a file of the same name there.
//
// Each part of the path is opened by itself from / without following a link;
// a link is followed (its text walked the same way) only where nobody else may
// have put it or may change it: it is root's or this user's, in a folder of
// root's or this user's that no other user may write (or only with the sticky
// bit, which keeps others from removing what is not theirs). Any other link is
// refused, named with its owner.
//
//   QString planted;
//   const HeldDescriptor folder(openWithoutPlantedLinks(QFileInfo(target).absolutePath(), true, &planted));
//   if (folder.fd() < 0) ... planted.isEmpty() ? errnoReason(errno) : planted ...
//   ::openat(folder.fd(), name, O_CREAT | O_EXCL | O_NOFOLLOW ...); ::renameat(folder.fd(), ..., folder.fd(), name);

#include <QString>

namespace folium::platform {

// The object at `path` (a folder when `folder`) opened as a place (O_PATH) for the
// calls relative to it (openat, renameat, fstat); its links followed only as above.
// -1 when it cannot be: *planted says why in the operator's words when a link on
// the way is refused, else it is empty and errno tells the system's reason
// (ENOENT: a part of the path, or the object itself, is missing).
int openWithoutPlantedLinks(const QString& path, bool folder, QString* planted);

// A descriptor (such as openWithoutPlantedLinks gives) closed when the object goes.
class HeldDescriptor {
public:
    explicit HeldDescriptor(int fd = -1) : m_fd(fd) {}
    ~HeldDescriptor();
    HeldDescriptor(const HeldDescriptor&) = delete;
    HeldDescriptor& operator=(const HeldDescriptor&) = delete;
    int fd() const { return m_fd; }
    // Takes `fd` in place of the one held (which is closed).
    void reset(int fd);

private:
    int m_fd;
};

}  // namespace folium::platform
