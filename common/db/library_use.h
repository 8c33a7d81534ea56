#pragma once
// Which programs have an embedded (SQLite) library open: what a restore, which
// replaces the whole library, has to know first (PostgreSQL's server keeps that
// list itself, other_connections.h).
//
// Every program holds a lock on the library's file for as long as any of its
// connections to it lives, one lock a program whatever the number of its
// connections; a restore takes the locks of every program, which it gets only
// while no other program holds the file, and at once (it never waits), and is told
// which programs (by the names the launcher gives them), processes and users hold it. The program's own connections share its
// one lock: a restore is not kept from running by them, nor can they hide another
// program. A program that opens the library while a restore holds it is refused at
// once.
//
// Only a user who may write the library takes a lock: a lock needs the file open
// for writing, and a user who may only read it can keep no restore off. Nor can he
// hide a program from a restore: the read locks he may take over the programs'
// bytes (either kind: a process's, fcntl's classic lock, or an open file
// description's) keep a program from its own, and a program that finds no byte of its own
// free of them refuses to open the library, naming the processes that hold them
// as far as this user may see them (a reader could stop the library's writers
// through SQLite's own locks all the same); a restore goes on around them (one
// that runs to the file's end ends, for it, with the restore's bytes), the
// restoring program without a byte of its own if it finds none free. The
// file and its journal files are kept from users outside their owner and group (the file
// holds the operators' password hashes): its owner's program takes their rights
// away from others when it opens it.
//
//   auto alone = db::LibraryToItself::take(path, &error);   // nullptr: error says why
//   ... replace the library's content ...
//                                                           // each program's own again on its end
//
// The locks are the system's open-file-description write locks on bytes of the
// database file far beyond the bytes SQLite locks, one for each process id (the
// system's list of locks, which names no process for them, so names it by its
// byte); the kernel drops a program's lock when the program ends, however it ends.
// The file stays open (not reopened and closed) while any connection of the program
// to it lives: closing a file of SQLite's would drop SQLite's own locks on it in
// this process.

#include "common/db/connection/file_identity.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace folium::db {

class LibraryUse;

// The lock of this program on the library file `path`, taken for a connection that
// has just opened the file. nullptr and *error when a restore holds the library, or
// users who may only read the file hold every byte the program could take
// (libraryLockedByReaders); nullptr and no error when the file cannot be locked at
// all (no file of its own, such as an in-memory database, or one this user may not
// write).
std::shared_ptr<LibraryUse> useLibraryFile(const QString& path, QString* error);

// The library file to this program alone while the object lives.
class LibraryToItself {
public:
    // nullptr and *error when another program has the library open (naming which
    // program and where it runs), or the file cannot be opened for writing. The
    // read locks of users who may only read the file are left out. `named`: the
    // file as the operator knows it, where `path` names it through a held folder
    // (connection/held_folder.h).
    static std::unique_ptr<LibraryToItself> take(const QString& path, QString* error, const QString& named = {});
    ~LibraryToItself();
    LibraryToItself(const LibraryToItself&) = delete;
    // The file held (none: zero device and inode, when the system cannot say).
    FileIdentity file() const;
    LibraryToItself& operator=(const LibraryToItself&) = delete;

private:
    explicit LibraryToItself(std::shared_ptr<LibraryUse> use) : m_use(std::move(use)) {}
    std::shared_ptr<LibraryUse> m_use;
};

// Makes sure, once this program holds the library file `file` at `name` (the
// lock `use`), that the record of the log beside it names it (log_beside.h): a
// program that let go of the file meanwhile may have taken the record away. The
// last program to let go of a file takes the record away where SQLite took the log
// away; the two are done one at a time, under a lock of the file's own.
void keepLogRecord(LibraryUse& use, const QByteArray& name, const FileIdentity& file);

// Whether this program holds the library file `file` (a connection of its own has
// it open): no descriptor of the file may then be opened and closed beside SQLite's.
bool thisProgramHoldsFile(const FileIdentity& file);
// Where this program holds the library file `file` (its lock, which it keeps while
// any connection of its own lives, open or closed): the process holding a lock
// that conflicts with a write lock on `length` bytes from `start` of it, asked
// through the program's own descriptor (log_beside.h's AskHeldFile), this process
// too where a connection of its own has the file open in SQLite; 0 where none does.
// None where this program does not hold `file`.
std::optional<qint64> lockHolderOfHeldFile(const FileIdentity& file, qint64 start, qint64 length);

// "还有其它程序正在使用数据库（图书流通，进程号 1234，用户 li；…）。", the places of
// `holders` (platform::programPlace) in brackets, none when none is known.
QString libraryInUseRefusal(const QStringList& holders = {});
// What a program that opens the library during a restore is told.
QString libraryBeingRestored();
// What a program is told that finds the bytes it would lock on the library file
// `path` read-locked by users who may only read it; `readers` where they run
// (platform::programPlace), none when this user may not see them.
QString libraryLockedByReaders(const QString& path, const QStringList& readers = {});

}  // namespace folium::db
