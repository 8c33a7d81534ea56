#pragma once
// Whose the write-ahead log beside a SQLite file is. SQLite keeps it, and the
// shared memory that indexes it, under the file's name with "-wal" and "-shm"
// after it, and takes whatever stands there for the file's own: a file renamed
// into the name while a program held the file it replaced (whose log stays
// beside the name) would get that file's changes from the log at its first
// reading, and keep them.
//
// Nothing in the log names its file, so the programs keep a record of their own
// beside it ("-wal-owner": the device, inode and birth time of the file the log is
// written for), written, under a temporary name renamed into place, by each
// program that opens the file at the name, before SQLite opens it, where the log
// holds no change or is that file's already, and taken away by the last program
// to let go of the file once SQLite has taken the log away. A log with changes recorded for
// another file (left by a program killed while it held a replaced file, or by a
// tool) is never opened with the file at the name; nor is a log that a process
// still uses (its lock on the shared memory) while the record names another file;
// nor one a tool wrote in exclusive locking mode while no program held the file
// (no record, no shared memory), whose file nothing tells.
// A program whose file was replaced writes its log into its own file through its
// own connection before it lets go of it (Session), so that none of its changes
// stay at the name. Looking costs a few calls on those three files, whatever
// else runs on the machine.
//
// Which process holding the log is a program of the suite and which a tool of
// SQLite, the record tells too: every program holding the file at the name holds
// a read lock on the record's byte of its process id (holdLogRecord), which no
// tool takes; a process's name says nothing (the suite's tests are programs of
// it under names of their own, and a tool may be given any name).
//
//   const LogBeside log = checkLogBeside(name, *file, askHeldFile);
//   if (log.verdict != LogBeside::Verdict::Its) refuse(log);

#include "common/db/connection/file_identity.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace folium::db {

// What was found beside a SQLite file's name before SQLite opened the file.
struct LogBeside {
    enum class Verdict {
        Its,            // no change in a log there, or changes written for the file at the name
        AnotherFiles,   // changes written for another file, which no process holds now
        HeldByAnother,  // a process uses the log, or the file it was written for, and the record names another file
        // No record, and a log with changes but no shared memory beside it: a tool of
        // SQLite wrote it in exclusive locking mode (the programs never do), for a
        // file nothing tells. `holder`: the tool holding the file at the name.
        ToolsLog,
    };
    Verdict verdict = Verdict::Its;
    // The file the log was written for, found in the name's folder by its
    // identity; empty where it is not there (moved elsewhere, or removed).
    QByteArray ownerPath;
    // HeldByAnother: a process that holds the log's shared memory or the file it
    // was written for (this one, where a connection of its own still has that file
    // open); ToolsLog: one holding the file at the name, 0 where none does.
    qint64 holder = 0;
    // HeldByAnother: the holder is a program of the suite (this one, or one whose
    // lock stands on the record), not a tool of SQLite.
    bool holderIsProgram = false;
};

// How the locks are asked on a file this program holds open beside SQLite
// (library_use.h): the process holding a lock of SQLite's that conflicts with a
// write lock on `length` bytes from `start` of `file`, this process included (its
// own connections' locks), asked through the program's own descriptor of the file;
// 0 where none does; none where this program does not hold `file`, which is then
// looked at through a descriptor opened for the asking (a descriptor of a file
// that SQLite has open here, opened and closed, would take SQLite's locks on it
// with it).
using AskHeldFile = std::function<std::optional<qint64>(const FileIdentity& file, qint64 start, qint64 length)>;

// Looks at the log beside the SQLite file named `name` (in the file system's
// encoding), `file` being the file found there, and records `file` as the log's
// where the verdict is Its and the record said otherwise (a folder this user may
// not write keeps the record as it was).
LogBeside checkLogBeside(const QByteArray& name, const FileIdentity& file, const AskHeldFile& askHeldFile);

// Records `file` as the file of the log beside `name`, unless the record says so
// already: a program that holds `file` at the name, whose log holds nothing of
// another file.
void recordLogsFile(const QByteArray& name, const FileIdentity& file);
// Takes the record away where it names `file`, `file` stands at the name and no
// log stands beside it: nothing is left beside a file no program has open.
void forgetLogsFile(const QByteArray& name, const FileIdentity& file);

// The record's name beside the SQLite file `name`.
QByteArray logRecordName(const QByteArray& name);

// This program's mark on the record beside `name` (a read lock on the byte of its
// process id), held while the returned descriptor stays open: where `held` (a
// descriptor returned before, or -1) is still on the record standing there, it is
// kept and returned; otherwise it is closed and the record standing there is
// opened and locked. -1 where there is no record or it cannot be read. A program
// holding the file at the name keeps it, so that a process holding the log is
// known for one of the suite's programs.
int holdLogRecord(const QByteArray& name, int held);
// Where the process `pid` runs: the program's name and place (Linux), its
// number alone elsewhere.
QString placeOfProcess(qint64 pid);

}  // namespace folium::db
