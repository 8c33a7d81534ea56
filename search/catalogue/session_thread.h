#pragma once
// The search window's own connection, used on a thread of its own, so that the
// window's thread never waits for the server: a statement on a line that went
// silent holds that thread until the connection finds the line dead
// (db::kTerminalLine), while the window repaints and takes what the reader does.
//
//   search::SessionThread session(db, [&] { ++madeReady; });
//   auto copies = std::make_shared<db::ResultTable>();
//   session.askNewest([copies, kzh](db::Database& db) { *copies = titleCopies(db, kzh); },
//                     [copies](std::exception_ptr error) { ... show *copies, or say what failed ... });
//
// A request is asked and returns at once; its step runs on the session's thread as
// onSearchSession() runs it (the session opened anew when the server ended it and
// the step run again: it must be safe to run twice; `reopened` called each time, on
// that thread), and its answer (no error, or what the step threw) comes back to the
// asking thread from its event loop, as a queued signal does: never while the
// asking thread waits for something else, never inside the call that asked.
// Requests run one after another, in the order asked, with two exceptions:
// - askNewest(): what the window shows. A newer one drops the one still waiting:
//   that one neither runs nor is answered (the one running runs to its end and is
//   answered; the window tells it is no longer the newest). However often the
//   reader asks while the line is silent, at most two wait for it.
// - When the session cannot be opened anew (ServerUnreachable), every request then
//   waiting is answered with that same failure without running: one failed opening
//   tells them all. The next request asked tries again.
// No other thread uses the connection while the session thread lives.
//
// While no step runs, the thread watches the connection: when the server ends the
// session (a restart, an administrator ending sessions) it is opened anew and made
// ready at once, so that the reader's next search finds it ready; a server that
// cannot be reached yet is tried again after kAheadRetryMs, then after twice as
// long each time, up to kAheadRetryMostMs; a request asked meanwhile tries itself.
//
// The thread's end waits for no server: a step still running has its connection's
// socket shut, and what has not been answered yet is dropped.

#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <deque>
#include <exception>
#include <functional>

namespace folium::db {
class Database;
}

namespace folium::search {

class SessionThread : public QObject {
    Q_OBJECT
public:
    using Step = std::function<void(db::Database&)>;
    // Called on the asking thread: nullptr when the step ran whole, else what it threw.
    using Answer = std::function<void(std::exception_ptr error)>;

    static constexpr int kAheadRetryMs = 500;
    static constexpr int kAheadRetryMostMs = 30000;

    // `db` is open and used from now on by the session thread only.
    explicit SessionThread(db::Database& db, std::function<void()> reopened = {});
    ~SessionThread() override;
    SessionThread(const SessionThread&) = delete;
    SessionThread& operator=(const SessionThread&) = delete;

    // A request kept until it has run (or a failed opening answered it).
    void ask(Step step, Answer answer);
    // A request that drops the askNewest() request still waiting.
    void askNewest(Step step, Answer answer);

    // How many times the session was opened anew (after the server ended it).
    int timesReopened() const { return m_reopenedTimes.load(); }

private:
    struct Request {
        Step step;
        Answer answer;
        bool newest = false;
    };
    class Watch;

    void enqueue(Request request);
    // On the session thread.
    void serveNext();
    void run(Request& request);
    void answer(Answer answer, std::exception_ptr error);
    void noteSocket();
    void sessionReopened();

    db::Database& m_db;
    std::function<void()> m_reopened;
    QThread m_thread;
    Watch* m_watch;  // lives on m_thread
    QMutex m_lock;   // guards the members below
    std::deque<Request> m_waiting;
    int m_socket = -1;  // the socket of the step running now; -1: none
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_reopenedTimes{0};
};

}  // namespace folium::search
