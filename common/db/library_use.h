#pragma once
// Which programs have an embedded (SQLite) library open: what a restore, which
// replaces the whole library, has to know first (PostgreSQL's server keeps that
// list itself, other_connections.h).
//
// Every program holds a shared lock on the library's file for as long as any of
// its connections to it lives, one lock a program whatever the number of its
// connections; a restore turns its program's lock into an exclusive one, which it
// gets only while no other program holds the file, and at once (it never waits).
// The program's own connections share its one lock: a restore is not kept from
// running by them, nor can they hide another program. A program that opens the
// library while a restore holds it is refused at once.
//
//   auto alone = db::LibraryToItself::take(path, &error);   // nullptr: error says why
//   ... replace the library's content ...
//                                                           // shared again on its end
//
// The locks are the system's open-file-description locks on one byte of the
// database file far beyond the bytes SQLite locks; the kernel drops a program's
// lock when the program ends, however it ends. The file stays open (not reopened
// and closed) while any connection of the program to it lives: closing a file of
// SQLite's would drop SQLite's own locks on it in this process.

#include <QString>

#include <memory>

namespace folium::db {

class LibraryUse;

// The lock of this program on the library file `path`, shared, taken for a
// connection that has just opened the file. nullptr and *error when a restore
// holds the library; nullptr and no error when the file cannot be locked at all
// (no file of its own, such as an in-memory database).
std::shared_ptr<LibraryUse> useLibraryFile(const QString& path, QString* error);

// The library file to this program alone while the object lives.
class LibraryToItself {
public:
    // nullptr and *error when another program has the library open (or the file
    // cannot be locked for writing).
    static std::unique_ptr<LibraryToItself> take(const QString& path, QString* error);
    ~LibraryToItself();
    LibraryToItself(const LibraryToItself&) = delete;
    LibraryToItself& operator=(const LibraryToItself&) = delete;

private:
    explicit LibraryToItself(std::shared_ptr<LibraryUse> use) : m_use(std::move(use)) {}
    std::shared_ptr<LibraryUse> m_use;
};

// "还有其它程序正在使用数据库。"
QString libraryInUseRefusal();
// What a program that opens the library during a restore is told.
QString libraryBeingRestored();

}  // namespace folium::db
