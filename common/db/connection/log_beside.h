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
//   const LogBeside log = checkLogBeside(name, *file, heldHere);
//   if (log.verdict != LogBeside::Verdict::Its) refuse(log);

#include "common/db/connection/file_identity.h"

#include <QByteArray>
#include <QString>

#include <functional>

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
    // was written for; ToolsLog: one holding the file at the name, 0 where none does.
    qint64 holder = 0;
};

// Looks at the log beside the SQLite file named `name` (in the file system's
// encoding), `file` being the file found there, and records `file` as the log's
// where the verdict is Its and the record said otherwise (a folder this user may
// not write keeps the record as it was). `heldHere` says whether this process has
// a file open through SQLite: a descriptor on such a file opened and closed here
// would take SQLite's locks on it with it, so no lock on it is asked.
LogBeside checkLogBeside(const QByteArray& name, const FileIdentity& file,
                         const std::function<bool(const FileIdentity&)>& heldHere);

// Records `file` as the file of the log beside `name`, unless the record says so
// already: a program that holds `file` at the name, whose log holds nothing of
// another file.
void recordLogsFile(const QByteArray& name, const FileIdentity& file);
// Takes the record away where it names `file`, `file` stands at the name and no
// log stands beside it: nothing is left beside a file no program has open.
void forgetLogsFile(const QByteArray& name, const FileIdentity& file);

// The record's name beside the SQLite file `name`.
QByteArray logRecordName(const QByteArray& name);

// Whether the process `pid` runs one of the suite's programs, as far as the
// system says (Linux: its program file's name); true where it cannot tell.
bool runsSuiteProgram(qint64 pid);
// Where the process `pid` runs: the program's name and place (Linux), its
// number alone elsewhere.
QString placeOfProcess(qint64 pid);

}  // namespace folium::db
