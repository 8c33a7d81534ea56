#pragma once
// Whose a scratch file is: the machine and the process that write it, as they
// go into its name, so that a later run can tell a file that an ended run
// (killed, or its machine switched off) left behind from one still being
// written by another program, here or on another machine sharing the folder.

#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace folium::platform {

// This machine's name as it goes into a file name: ASCII letters, digits and _ only.
QString hostTag();
// "<host>-<pid>" of this process.
QString ownerTag();

// Whether the writer that `host` and `pid` name is surely gone: it ran on this
// machine, and that process no longer runs. A process that was killed and
// that no parent has reaped yet (a zombie) runs no more and holds no file.
bool writerGone(const QString& host, qint64 pid);

// Whether this user may remove `info` as a leftover: its own, and no link.
bool removableLeftover(const QFileInfo& info);

// What a database writes beside its file: "-journal", "-wal", "-shm".
const QStringList& databaseSideSuffixes();
// The name a side file belongs to (its suffix taken off); any other name as it is.
QString sideFileOwner(QString name);

}  // namespace folium::platform
