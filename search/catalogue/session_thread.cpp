#include "session_thread.h"

#include "search_session.h"

#include "common/db/database.h"
#include "common/db/server_socket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>

namespace folium::search {

// Lives on the session thread: serves the requests there and, between them, watches
// the connection for the server's end of the session.
class SessionThread::Watch : public QObject {
public:
    explicit Watch(SessionThread& owner) : m_owner(owner), m_retry(new QTimer(this)) {
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] { openAhead(); });
    }

    // Watches the connection as it is now: after a step, or the session opened anew.
    void watch() {
        stop();
        if (m_owner.m_ending.load()) return;
        const int socket = db::serverSocket(m_owner.m_db);
        if (socket < 0) return;
        m_notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { heard(); });
    }

    // A step is to run, or the thread ends: the step reads the connection itself.
    void stop() {
        delete m_notifier;
        m_notifier = nullptr;
        m_retry->stop();
    }

private:
    // The server sent something between two steps: its word that it ends the session
    // and the connection's end, or a notice, which is read and left.
    void heard() {
        if (!m_owner.m_db.endedByServer()) return;
        stop();
        m_delay = kAheadRetryMs;
        openAhead();
    }

    void openAhead() {
        if (m_owner.m_ending.load()) return;
        if (!m_owner.m_db.endedByServer()) return watch();  // a step opened it meanwhile
        try {
            openSessionAnew(m_owner.m_db, [this] { m_owner.sessionReopened(); }, [this] { return m_owner.m_ending.load(); });
            watch();
        } catch (const db::DbError&) {
            // A server restarting is back within seconds; after that the next request
            // tries itself.
            if (m_delay > kAheadRetryMostMs) return;
            m_retry->start(m_delay);
            m_delay *= 2;
        }
    }

    SessionThread& m_owner;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_retry;  // moves to the session thread with this
    int m_delay = kAheadRetryMs;
};

SessionThread::SessionThread(db::Database& db, std::function<void()> reopened)
    : m_db(db), m_reopened(std::move(reopened)), m_watch(new Watch(*this)) {
    m_watch->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("search-session"));
    m_thread.start();
    QMetaObject::invokeMethod(m_watch, [this] { m_watch->watch(); }, Qt::QueuedConnection);
}

SessionThread::~SessionThread() {
    // A step still running ends at once, and its session is not opened anew.
    m_ending.store(true);
    {
        const QMutexLocker lock(&m_lock);
        m_waiting.clear();
        if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
    }
    QMetaObject::invokeMethod(m_watch, [this] {
        m_watch->stop();
        m_thread.quit();
    }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_watch;
}

void SessionThread::ask(Step step, Answer answer) { enqueue({std::move(step), std::move(answer), false}); }

void SessionThread::askNewest(Step step, Answer answer) { enqueue({std::move(step), std::move(answer), true}); }

void SessionThread::enqueue(Request request) {
    {
        const QMutexLocker lock(&m_lock);
        if (request.newest)
            m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(), [](const Request& r) { return r.newest; }),
                            m_waiting.end());
        m_waiting.push_back(std::move(request));
    }
    // One turn for each request asked; a turn whose request was dropped finds none.
    QMetaObject::invokeMethod(m_watch, [this] { serveNext(); }, Qt::QueuedConnection);
}

void SessionThread::serveNext() {
    Request request;
    {
        const QMutexLocker lock(&m_lock);
        if (m_waiting.empty() || m_ending.load()) return;
        request = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    m_watch->stop();
    run(request);
    m_watch->watch();
}

void SessionThread::run(Request& request) {
    noteSocket();
    std::exception_ptr error;
    try {
        onSearchSession(
            m_db, [&] { request.step(m_db); }, [this] { sessionReopened(); }, [this] { return m_ending.load(); });
    } catch (...) {
        error = std::current_exception();
    }
    std::deque<Request> told;
    {
        const QMutexLocker lock(&m_lock);
        m_socket = -1;
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const ServerUnreachable&) {
                // The steps waiting behind it would each try the opening again.
                told.swap(m_waiting);
            } catch (...) {
            }
        }
    }
    answer(std::move(request.answer), error);
    for (Request& waiting : told) answer(std::move(waiting.answer), error);
}

void SessionThread::answer(Answer answer, std::exception_ptr error) {
    // This object lives on the asking thread: the answer runs from its event loop,
    // and is dropped with this object.
    QMetaObject::invokeMethod(this, [answer = std::move(answer), error] {
        if (answer) answer(error);
    }, Qt::QueuedConnection);
}

void SessionThread::noteSocket() {
    const int socket = db::serverSocket(m_db);
    const QMutexLocker lock(&m_lock);
    m_socket = socket;
}

void SessionThread::sessionReopened() {
    noteSocket();
    ++m_reopenedTimes;
    if (m_reopened) m_reopened();
}

}  // namespace folium::search
