#pragma once
// Telling a full disk apart from a damaged file: a backup, a restore or an export
// that runs out of room says so, and "damaged" is kept for files that are.

#include <QString>

namespace folium::platform {

// The words for a write into `folder` that failed for `systemReason`: "磁盘空间不足"
// (with the folder) when the reason says so; another reason the system gave (a
// read-only file system, no permission) in Chinese (system_reason.h), however
// little room is left; without one ("Unknown error", an empty reason, words we
// cannot read) "磁盘空间不足" when the disk is all but full, else those words.
QString writeFailure(const QString& folder, const QString& systemReason);

// The words for a write into `folder` that failed with `toolText`: on a full disk
// (as writeFailure tells it) ours first, then what failed on a line of its own
// unless it said no more than that; else what failed. `program` empty: the text
// is the embedded database's, its usual reasons said in Chinese. `program`
// named (pg_dump): its lines are its own words, shown after their label
// (programFailure, programSaid of system_reason.h).
QString toolWriteFailure(const QString& folder, const QString& toolText, const QString& program = {});

// False and *error ("磁盘空间不足 …") when the disk of `folder` has less than `bytes` free.
bool hasRoomFor(const QString& folder, qint64 bytes, QString* error);

// True for the words a full disk gives (SQLite's "database or disk is full",
// ENOSPC in the C library's, Qt's or our words).
bool saysDiskFull(const QString& reason);

}  // namespace folium::platform
