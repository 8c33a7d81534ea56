#pragma once
// Telling a full disk apart from a damaged file: a backup, a restore or an export
// that runs out of room says so, and "damaged" is kept for files that are.

#include <QString>

namespace folium::platform {

// The words for a write into `folder` that failed for `systemReason`: "磁盘空间不足"
// (with the folder) when its disk is full or the reason says so, else the system's
// own reason ("Unknown error" and an empty reason are no reason: then the disk is
// looked at once more).
QString writeFailure(const QString& folder, const QString& systemReason);

// The words for a program of its own (pg_dump, the embedded database) whose write
// into `folder` failed with `toolText`: on a full disk ours first, then the
// program's own line on a line of its own; else the program's text as it is.
QString toolWriteFailure(const QString& folder, const QString& toolText);

// False and *error ("磁盘空间不足 …") when the disk of `folder` has less than `bytes` free.
bool hasRoomFor(const QString& folder, qint64 bytes, QString* error);

// True for the words a full disk gives (SQLite's "database or disk is full", ENOSPC).
bool saysDiskFull(const QString& reason);

}  // namespace folium::platform
