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

// False and *error ("磁盘空间不足 …") when the disk of `folder` has less than `bytes` free.
bool hasRoomFor(const QString& folder, qint64 bytes, QString* error);

// True for the words a full disk gives (SQLite's "database or disk is full", ENOSPC).
bool saysDiskFull(const QString& reason);

}  // namespace folium::platform
