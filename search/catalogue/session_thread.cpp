#include "session_thread.h"

#include "search_session.h"

#include "common/db/database.h"
#include "common/db/server_socket.h"

#include <QEventLoop>

#include <sys/socket.h>

#include <atomic>
#include <exception>
#include <memory>

namespace folium::search {

namespace {

// What a step came to, shared by the two threads: the waiting side may be gone.
struct Outcome {
    std::atomic<bool> done{false};
    db::ResultTable rows;
    std::exception_ptr error;
    QEventLoop* loop = nullptr;  // the caller's thread only
};

}  // namespace

SessionThread::SessionThread(db::Database& db, std::function<void()> reopened)
    : m_db(db), m_reopened(std::move(reopened)), m_context(new QObject) {
    m_context->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("search-session"));
    m_thread.start();
}

SessionThread::~SessionThread() {
    // A step still running ends at once, and its session is not opened anew.
    m_ending.store(true);
    {
        const QMutexLocker lock(&m_socketLock);
        if (m_socket >= 0) ::shutdown(m_socket, SHUT_RDWR);
    }
    QMetaObject::invokeMethod(m_context, [this] { m_thread.quit(); }, Qt::QueuedConnection);
    m_thread.wait();
    delete m_context;
}

void SessionThread::noteSocket() {
    const int socket = db::serverSocket(m_db);
    const QMutexLocker lock(&m_socketLock);
    m_socket = socket;
}

db::ResultTable SessionThread::read(Step step) {
    auto outcome = std::make_shared<Outcome>();
    QMetaObject::invokeMethod(
        m_context,
        [this, outcome, step = std::move(step)] {
            noteSocket();
            try {
                onSearchSession(
                    m_db, [&] { outcome->rows = step(m_db); },
                    [this] {
                        noteSocket();
                        ++m_reopenedTimes;
                        if (m_reopened) m_reopened();
                    },
                    [this] { return m_ending.load(); });
            } catch (...) {
                outcome->error = std::current_exception();
            }
            {
                const QMutexLocker lock(&m_socketLock);
                m_socket = -1;
            }
            outcome->done.store(true, std::memory_order_release);
            // The waker lives as long as this thread runs: the caller's end waits for it.
            QMetaObject::invokeMethod(&m_waker, [outcome] {
                if (outcome->loop) outcome->loop->quit();
            }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    if (!outcome->done.load(std::memory_order_acquire)) {
        QEventLoop loop;
        outcome->loop = &loop;
        loop.exec();
        outcome->loop = nullptr;
    }
    if (!outcome->done.load(std::memory_order_acquire)) throw Abandoned{};
    if (outcome->error) std::rethrow_exception(outcome->error);
    return std::move(outcome->rows);
}

}  // namespace folium::search
