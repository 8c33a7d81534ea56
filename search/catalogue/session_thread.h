#pragma once
// The search window's own connection, used on a thread of its own, so that the
// window's thread never waits for the server: a statement on a line that went
// silent holds that thread until the connection finds the line dead
// (db::kTerminalLine), while the window repaints and takes what the reader does.
//
//   search::SessionThread session(db, [&] { ++madeReady; });
//   db::ResultTable copies = session.read([kzh](db::Database& db) { return titleCopies(db, kzh); });
//
// read() runs its step there as onSearchSession() runs it (the session opened anew
// when the server ended it and the step run again: it must be safe to run twice;
// `reopened` called each time, on that thread) and
// waits for it with the caller's events taken meanwhile; what the step threw is
// thrown here. Steps run one after another, in the order asked. The connection is
// used there only while a step runs: the caller may use it between steps.
//
// Where the program ends while a step is waited for (its event loops are told to
// quit), read() throws Abandoned and the step's outcome is dropped. The thread's
// end waits for no server: a step still running has its connection's socket shut.

#include "common/db/result_table.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>

namespace folium::db {
class Database;
}

namespace folium::search {

class SessionThread {
public:
    using Step = std::function<db::ResultTable(db::Database&)>;

    // The program ended while a step was waited for.
    struct Abandoned {};

    SessionThread(db::Database& db, std::function<void()> reopened = {});
    ~SessionThread();
    SessionThread(const SessionThread&) = delete;
    SessionThread& operator=(const SessionThread&) = delete;

    db::ResultTable read(Step step);

    // How many times the session was opened anew (after the server ended it).
    int timesReopened() const { return m_reopenedTimes.load(); }

private:
    void noteSocket();

    db::Database& m_db;
    std::function<void()> m_reopened;
    QThread m_thread;
    QObject* m_context;  // lives on m_thread
    QObject m_waker;     // lives on the caller's thread
    QMutex m_socketLock;
    int m_socket = -1;  // the socket of the step running now; -1: none
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_reopenedTimes{0};
};

}  // namespace folium::search
