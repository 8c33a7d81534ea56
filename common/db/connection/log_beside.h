#pragma once
// Whose the write-ahead log beside a SQLite file is. SQLite keeps it, and the
// shared memory that indexes it, under the file's name with "-wal" and "-shm"
// after it, and takes whatever stands there for the file's own: a file renamed
// into the name while a program still holds the file it replaced (whose log
// stays beside it, by name) would read that file's pages from the log as its
// own, and the first connection to close it would write them into it.
//
// Nothing in the log names its file. The system's list of locks does: every
// connection that has the log open holds a read lock on the shared memory's
// "dead man" byte (128) for as long as it does, and, from before it took that
// lock until after it let go of it, a lock on its own database file's shared
// bytes (from 2^30 + 2, SQLite's own, on the file it opened). A process that
// holds the first but not the second on the file now at the name holds the log
// for another file, unless it holds the file some other way (a program of the
// suite, its own lock on the file, library_use.h: a descriptor on the file closed
// anywhere in a process takes SQLite's locks there with it).
//
//   if (const QList<qint64> holders = holdersOfAnotherFilesLog(name, *found); !holders.isEmpty()) refuse;

#include "common/db/connection/file_identity.h"

#include <QByteArray>
#include <QList>

namespace folium::db {

// The processes that hold the log beside the SQLite file named `name` (in the
// file system's encoding) for another file than `file`, the one found at the name:
// none where no process holds it, or every one that does holds `file`.
QList<qint64> holdersOfAnotherFilesLog(const QByteArray& name, const FileIdentity& file);

}  // namespace folium::db
