#pragma once
// The backup file: a short text header of our own, then the database's copy.
//
//   FOLIUM-BACKUP 1
//   kind=sqlite                     sqlite | postgres: which database wrote it
//   schema_version=1                version of the tables' layout in the copy
//   created=2026-12-13T12:00:00     local time of the backup
//   size=123456                     bytes of the copy after the header
//   sha256=<64 hex digits>          checksum of those bytes
//   (empty line)
//   <the copy: a SQLite database file, or a pg_dump archive in custom format>
//
// A file is a backup of ours only when the header is there, whole and
// consistent, and the copy after it has exactly that size and checksum: a
// foreign or truncated file is refused before any database is touched.

#include "common/db/dialect.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace folium::backup {

inline constexpr char kMagic[] = "FOLIUM-BACKUP 1";

struct BackupHeader {
    db::Kind kind = db::Kind::SQLite;
    int schemaVersion = 0;
    QDateTime created;
    qint64 payloadSize = 0;
    QByteArray sha256;       // raw 32 bytes
    qint64 payloadOffset = 0;  // where the copy starts in the file (read only)
};

// `fixedWidth`: the size written with leading zeros to its widest, so that the
// text is as long whatever the size (BackupWriter).
QByteArray headerText(const BackupHeader& header, bool fixedWidth = false);

// Writes `file` as header + the bytes of `payloadFile`, replacing it as a whole
// (a failed write leaves an earlier file of that name as it was), through
// platform::OutputFile: readable by its owner alone, and written only at that
// name — a symbolic link there (never followed), another user's file or anything
// but a plain file is refused, "无法写入备份文件[…]：" and why. Size and checksum
// are taken from `payloadFile`; kind, version and time from `header`. A stop asked
// for on its thread (stopRequested, pg_tools.h) before the file is put in place
// leaves none: false and stoppedRun().
bool writeBackupFile(const QString& file, BackupHeader header, const QString& payloadFile, QString* error);

// A backup file written as its copy is taken, the copy written once: at the
// temporary name of platform::OutputFile (as writeBackupFile writes, at that name
// only, its owner's alone), the header first with room for the copy's size and
// checksum, which commit() writes in before it puts the file in place. The header
// reads as every header (the size with leading zeros). Throws
// platform::OutputError; a writer not committed leaves no file.
class BackupWriter {
public:
    BackupWriter(const QString& file, const BackupHeader& header);
    ~BackupWriter();
    BackupWriter(const BackupWriter&) = delete;
    BackupWriter& operator=(const BackupWriter&) = delete;
    void write(const QByteArray& piece);
    void commit();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Whether writeBackupFile may write `file` as things stand (the output file's own
// check, platform::OutputFile::checkTarget): false and the same words when not,
// for a backup to be refused before its copy is taken.
bool backupFileMayBeWritten(const QString& file, QString* error);

// Reads and checks the header and the copy's size and checksum. On failure
// returns nothing and the reason (a sentence for the operator) in *error.
std::optional<BackupHeader> readBackupHeader(const QString& file, QString* error);

// Copies the copy out of a checked backup file into `target`.
bool extractPayload(const QString& file, const BackupHeader& header, const QString& target, QString* error);

}  // namespace folium::backup
