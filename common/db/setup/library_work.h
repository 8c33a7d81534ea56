#pragma once
// PostgreSQL: who makes or replaces a library's database on a server right now.
// The server utility's creation and a restore (backup.h) each hold the library's
// work for their whole run: an advisory lock of the server, on their connection to
// the server's maintenance database "postgres", keyed by the library's name. The
// server lets it go with the session, so a run that was killed, or whose line was
// lost, holds it no longer once the server has ended its process; that connection
// therefore never opens anew by itself (Database::setReopensWhenLost(false)).
//
// What such a run leaves under a working name of the library (the creation's
// "<name>_creating", library_creation.h; a restore's copies, working_copies.h) is
// known as left behind when nobody holds the library's work any more: a leftover
// made before its run could mark it is taken away too, never a database in use.

#include <QString>

#include <memory>

namespace folium::db {

class Database;

// A session on the server in words: "登录账号[u]在服务器上的会话，进程号123".
QString serverSessionWords(const QString& login, const QString& process);

class LibraryWork {
public:
    // Takes the work on the library `library` (the server's name of it) on `master`,
    // a connection to the server's maintenance database. A run of another session
    // that holds it is waited for a few seconds (a killed run's server process ends
    // the statement it was given first); nullptr when it still holds it, and in
    // *runner whose session it is in words
    // (serverSessionWords), empty when it cannot be seen. Throws DbError.
    static std::unique_ptr<LibraryWork> take(Database& master, const QString& library, QString* runner);
    // Lets it go (a connection lost meanwhile has let it go already).
    ~LibraryWork();
    // The line to the server was lost: the server lets the work go with the
    // session, and nothing is sent over the dead line to let it go.
    void leaveToServer() { m_left = true; }
    LibraryWork(const LibraryWork&) = delete;
    LibraryWork& operator=(const LibraryWork&) = delete;

    // How long take() waits for a run of another session (a few seconds). A test
    // that must see a run asking for the work, before it gives up, makes it wait
    // until the test ends it; 0 puts the few seconds back.
    static void setPatienceForTests(int milliseconds);

    // Whether a session other than that of `master` holds the work on `library`:
    // whose, in words, as take() says it; empty when none does. Throws DbError.
    static QString heldBy(Database& master, const QString& library);

private:
    LibraryWork(Database& master, const QString& library) : m_master(master), m_library(library) {}
    Database& m_master;
    QString m_library;
    bool m_left = false;
};

}  // namespace folium::db
