#include "common/db/search/paged_rows.h"


#include "common/db/database.h"
#include "common/db/connection/driver_handle.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <QTimer>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <mutex>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace folium::db {

namespace {

// A list of a million rows is some ten million small blocks of memory. Freed at
// once, the C library keeps small blocks unmerged (its "fast bins") and merges them
// all at the next larger request of that arena, holding the arena's lock for a
// tenth of a second while the window's thread waits for it to paint. Without fast
// bins a block is merged as it is freed, on the thread that frees it; the
// per-thread caches still serve the common small requests.
void keepFreedRowsFromHoldingTheWindow() {
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MXFAST, 0); });
#endif
}

// The threads the cancel requests are sent from. Not Qt's global pool: a request to
// a server on a silent line waits as long as the line's check allows, and Qt's
// raster painting hands its fills to the global pool and waits for them, so that a
// few stopped readings would hold the window's painting meanwhile. Never deleted:
// the program's end waits for no cancel request.
QThreadPool& cancelRequests() {
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(qMax(4, QThread::idealThreadCount()));
        return threads;
    }();
    return *pool;
}

}  // namespace

// A connection of its own on a thread of its own, opened when first needed (or
// ahead, by open()) and kept while the list lives, so that a search after a pause
// pays no opening: the statements given to it run there one after another, each
// for one reading of the list (its generation). A statement of a reading that is
// no longer the list's is stopped by interrupt(): PostgreSQL is sent a cancel
// request, SQLite is interrupted; the connection stays. A connection that can no
// longer be used (the server dropped it meanwhile) is closed and the statement
// read once more on a new one. The list's end waits for no server: a statement
// still running then has its connection's socket shut, which ends it at once.
class PagedRows::Reader {
public:
    using Task = std::function<void(Database&)>;
    using Failure = std::function<void(const QString& message, bool unavailable)>;

    Reader(Opener opener, std::shared_ptr<std::atomic<quint64>> current)
        : m_opener(std::move(opener)), m_current(std::move(current)), m_context(new QObject) {
        m_context->moveToThread(&m_thread);
        m_thread.setObjectName(QStringLiteral("paged-rows"));
        m_thread.start();
    }

    ~Reader() {
        endNow(*m_stop);
        QMetaObject::invokeMethod(m_context, [this] {
            close();
            m_thread.quit();
        }, Qt::QueuedConnection);
        m_thread.wait();
        delete m_context;
    }

    // Opens the connection now, unless it is open; one that cannot be opened is
    // tried again by the next statement.
    void open() {
        QMetaObject::invokeMethod(m_context, [this] {
            QString error;
            if (!m_db) open(&error);
        }, Qt::QueuedConnection);
    }

    // Runs `task` on the thread with the connection, unless the list has gone on to
    // another reading meanwhile; `failure` is called there with what went wrong, and
    // `ended` last, whatever came of it.
    void run(quint64 generation, Task task, Failure failure, std::function<void()> ended) {
        QMetaObject::invokeMethod(
            m_context,
            [this, generation, task = std::move(task), failure = std::move(failure), ended = std::move(ended)] {
                const auto end = qScopeGuard([&ended] { ended(); });
                for (bool again = true;; again = false) {
                    if (m_current->load() != generation) return;
                    const bool kept = bool(m_db);
                    if (!m_db) {
                        QString error;
                        if (!open(&error)) {
                            failure(error, true);
                            return;
                        }
                    }
                    {
                        // A cancel request still under way could take the new statement
                        // for the one it was sent for: it is waited for here, on this
                        // thread, never on the list's.
                        QMutexLocker lock(&m_stop->mutex);
                        while (m_stop->cancelling > 0 && !m_stop->ending) m_stop->cancelled.wait(&m_stop->mutex);
                        if (m_current->load() != generation || m_stop->ending) return;
                        m_stop->running = generation;
                    }
                    const auto done = qScopeGuard([this] {
                        const QMutexLocker lock(&m_stop->mutex);
                        m_stop->running = 0;
                    });
                    try {
                        task(*m_db);
                        return;
                    } catch (const std::exception& e) {
                        const bool usable = usableNow();
                        if (!usable) close();
                        if (m_current->load() != generation) return;
                        // A connection kept from an earlier reading that no longer
                        // works was dropped while it waited: read on a new one.
                        if (kept && !usable && again) continue;
                        failure(QString::fromUtf8(e.what()), false);
                        return;
                    }
                }
            },
            Qt::QueuedConnection);
    }

    // Runs `step` on the thread whatever the list reads.
    void dispose(std::function<void()> step) { QMetaObject::invokeMethod(m_context, std::move(step), Qt::QueuedConnection); }

    // Stops the statement running now when its reading is no longer the list's:
    // sent from a thread of cancelRequests(), since a cancel request to PostgreSQL opens a
    // connection of its own and waits for the server. The list's reading is read
    // once the statement's lock is held: read before, it may have moved on while
    // the lock was waited for, and the statement it started meanwhile would be
    // taken for an old one and stopped.
    void interrupt() {
        cancelRequests().start([stop = m_stop, current = m_current] {
            stopWhileStale(*stop, [&current](quint64 running) { return running != current->load(); });
        });
    }

    // Stops the statement of reading `generation`, if it still runs.
    void interrupt(quint64 generation) {
        cancelRequests().start([stop = m_stop, generation] {
            stopWhileStale(*stop, [generation](quint64 running) { return running == generation; });
        });
    }

private:
    // What stops the statement running on the reader's connection.
    struct Stop {
        QMutex mutex;                   // guards the members below
        quint64 running = 0;            // the reading whose statement runs now; 0: none
        // Shared with a cancel request under way, which may outlast the connection.
        std::shared_ptr<PGcancel> pgCancel;
        int pgSocket = -1;
        sqlite3* sqlite = nullptr;
        int cancelling = 0;             // cancel requests under way
        QWaitCondition cancelled;       // one of them came back
        bool ending = false;            // the reader ends: no statement starts any more
    };

    // `stale` is asked with the lock held, while no statement can start or end.
    // Whether a stale statement was running and was asked to stop. A cancel request
    // is sent with the lock let go: it opens a connection of its own to the server,
    // which on a silent line waits as long as the line's check allows (SilentLine),
    // and the list's end takes the lock. Meanwhile no statement starts on the
    // connection: the request could reach the server after the stale statement's
    // end and stop the next.
    template <typename Stale>
    static bool interruptNow(Stop& stop, Stale stale) {
        std::shared_ptr<PGcancel> cancel;
        {
            const QMutexLocker lock(&stop.mutex);
            if (stop.running == 0 || !stale(stop.running)) return false;
            if (stop.sqlite) sqlite3_interrupt(stop.sqlite);
            cancel = stop.pgCancel;
            if (!cancel) return true;
            ++stop.cancelling;
        }
        char error[256];
        const bool sent = PQcancel(cancel.get(), error, sizeof error) == 1;
        const QMutexLocker lock(&stop.mutex);
        --stop.cancelling;
        stop.cancelled.wakeAll();
        // A server that cannot be reached is not asked again.
        return sent;
    }

    // A statement asked to stop just as it starts may not hear it: SQLite forgets
    // an interrupt that comes while none of the connection's statements has begun,
    // and a cancel request that reaches the server before the statement does finds
    // nothing to cancel. So it is asked again while the stale statement still runs
    // (for a few seconds at most: a statement past stopping ends by itself).
    template <typename Stale>
    static void stopWhileStale(Stop& stop, Stale stale) {
        for (int tries = 0; tries < kStopTries && interruptNow(stop, stale); ++tries) QThread::msleep(kStopPauseMs);
    }

    // Ends the statement running now without a word to the server: its socket is
    // shut (the connection is closed after it), SQLite's statement interrupted.
    static void endNow(Stop& stop) {
        const QMutexLocker lock(&stop.mutex);
        stop.ending = true;
        stop.cancelled.wakeAll();
        if (stop.running == 0) return;
        if (stop.pgSocket >= 0) ::shutdown(stop.pgSocket, SHUT_RDWR);
        if (stop.sqlite) sqlite3_interrupt(stop.sqlite);
    }
    static constexpr int kStopPauseMs = 20;
    static constexpr int kStopTries = 250;

    bool open(QString* error) {
        m_db = m_opener(error);
        if (!m_db) return false;
        // The reader keeps the connection's handles (to stop a statement) and opens
        // a lost connection anew itself, in run().
        m_db->setReopensWhenLost(false);
        const QMutexLocker lock(&m_stop->mutex);
        m_pg = libpqConnection(m_db->sql());
        if (m_pg) {
            m_stop->pgCancel = std::shared_ptr<PGcancel>(PQgetCancel(m_pg), [](PGcancel* c) { PQfreeCancel(c); });
            m_stop->pgSocket = PQsocket(m_pg);
        } else {
            m_stop->sqlite = sqliteConnection(m_db->sql());
        }
        return true;
    }

    // After a statement failed or was stopped: whether the connection still works
    // (the server has not said it ended the session) and holds no transaction, so
    // that the next statement may run on it.
    bool usableNow() const {
        if (m_pg) return !m_db->endedByServer() && PQtransactionStatus(m_pg) == PQTRANS_IDLE;
        const QMutexLocker lock(&m_stop->mutex);
        return m_stop->sqlite && sqlite3_get_autocommit(m_stop->sqlite) != 0;
    }

    void close() {
        {
            const QMutexLocker lock(&m_stop->mutex);
            m_stop->pgCancel.reset();
            m_stop->pgSocket = -1;
            m_stop->sqlite = nullptr;
        }
        m_pg = nullptr;
        m_db.reset();
    }

    Opener m_opener;
    std::shared_ptr<std::atomic<quint64>> m_current;
    QThread m_thread;
    QObject* m_context;              // lives on m_thread
    std::unique_ptr<Database> m_db;  // used on m_thread only
    PGconn* m_pg = nullptr;          // m_db's, on PostgreSQL
    std::shared_ptr<Stop> m_stop = std::make_shared<Stop>();
};

PagedRows::PagedRows(Database& db, QObject* parent)
    : QObject(parent), m_db(db), m_current(std::make_shared<std::atomic<quint64>>(0)) {
    keepFreedRowsFromHoldingTheWindow();
    m_next.setSingleShot(true);
    m_next.setInterval(0);
    connect(&m_next, &QTimer::timeout, this, [this] {
        if (const std::function<void()> step = std::exchange(m_nextStep, nullptr)) step();
    });
    const ConnectionString cs = db.connectionString();
    // A reader's connection that cannot be opened (the server restarting or away)
    // is said as the window's own would say it; the next reading tries again.
    // Held to the program's library as the window's own.
    m_opener = [cs](QString* error) { return Database::openReadOnlyAnew(cs, error); };
}

PagedRows::~PagedRows() {
    stop();
    m_countReader.reset();
    m_restReader.reset();
}

void PagedRows::openAhead() {
    if (!m_countReader) m_countReader = std::make_unique<Reader>(m_opener, m_current);
    if (!m_restReader) m_restReader = std::make_unique<Reader>(m_opener, m_current);
    m_countReader->open();
    m_restReader->open();
}

void PagedRows::setOpener(Opener opener) {
    stop();
    m_countReader.reset();
    m_restReader.reset();
    m_opener = std::move(opener);
}

void PagedRows::stop() {
    m_current->store(++m_generation);
    m_next.stop();
    m_nextStep = nullptr;
    if (m_countReader) m_countReader->interrupt();
    if (m_restReader) m_restReader->interrupt();
}

void PagedRows::clear() {
    stop();
    m_awaitingFirst = false;
    m_earlyRest.reset();
    m_earlyFailure.reset();
    discard(std::move(m_rows));
    discard(std::move(m_pending));
    m_rows = {};
    m_pending = {};
    m_count = -1;
    m_complete = true;
    m_limit = kNoLimit;
    m_whole = nullptr;
    m_arrived = false;
    m_firstAhead = false;
}

void PagedRows::start(const KeyOrderSearch& search, int limit) {
    // The last list is let go once the first page is read: freeing memory the
    // window's thread took, the readers' thread would hold up its reading meanwhile.
    ResultTable last = std::move(m_rows), pending = std::move(m_pending);
    const auto let_go = qScopeGuard([&] {
        discard(std::move(last));
        discard(std::move(pending));
    });
    const quint64 reading = startBehind(search, limit);
    try {
        takeFirstPage(reading, keyOrderPage(m_db, m_search, QVariant(), firstPageRows()));
    } catch (...) {
        m_awaitingFirst = false;
        m_complete = true;
        stop();
        throw;
    }
}

int PagedRows::firstPageRows() const { return m_limit == kNoLimit ? kFirstPage : qMin(kFirstPage, m_limit); }

quint64 PagedRows::startBehind(const KeyOrderSearch& search, int limit) {
    ResultTable last = std::move(m_rows), pending = std::move(m_pending);
    clear();
    m_search = search;
    m_limit = limit < 0 ? kNoLimit : limit;
    m_complete = false;
    m_awaitingFirst = true;
    m_firstReading = m_generation;
    // The count and the rest are asked for before the first page is read: they run
    // beside it, so the rest comes as soon as one statement brings it. A cap the
    // first page holds leaves nothing to them.
    if (firstPageRows() == kFirstPage && m_limit != kFirstPage) readBehind();
    discard(std::move(last));
    discard(std::move(pending));
    return m_firstReading;
}

void PagedRows::takeFirstPage(quint64 reading, ResultTable page) {
    if (!m_awaitingFirst || reading != m_firstReading) return;
    m_awaitingFirst = false;
    std::optional<ResultTable> rest = std::exchange(m_earlyRest, std::nullopt);
    std::optional<QString> failure = std::exchange(m_earlyFailure, std::nullopt);
    m_keyColumn = page.columnIndex(m_search.key);
    if (m_keyColumn < 0) {
        m_complete = true;
        stop();
        throw DbError(QStringLiteral("paged rows: the columns hold no %1").arg(m_search.key));
    }
    const int firstPage = firstPageRows();
    const bool all = page.rowCount() < firstPage || page.rowCount() == m_limit;
    append(std::move(page), all);
    if (all) return;
    // What came behind it while the first page was awaited follows it now.
    if (failure) return fail(*failure);
    // Behind the first screen, as when it comes after it.
    if (rest)
        later([this, generation = m_generation, rest = std::move(*rest)]() mutable {
            if (generation == m_generation) restArrived(std::move(rest));
        });
}

void PagedRows::keepStatementsOffThisThread() { m_readsHere = false; }

void PagedRows::startWhole(WholeRead read, WholeRead first, const QString& key) {
    ResultTable last = std::move(m_rows), pending = std::move(m_pending);
    clear();
    m_whole = std::move(read);
    m_complete = false;
    m_firstAhead = bool(first);
    // The whole statement is asked for first: its rows come as soon as it ends.
    readWhole();
    if (m_firstAhead) readFirst(std::move(first), key);
    // The last list is let go after the statements are asked for: freeing it on the
    // readers' thread first would hold up their reading meanwhile.
    discard(std::move(last));
    discard(std::move(pending));
}

void PagedRows::readFirst(WholeRead first, const QString& key) {
    if (!m_countReader) m_countReader = std::make_unique<Reader>(m_opener, m_current);
    const quint64 generation = m_generation;
    m_countReader->run(
        generation,
        [this, generation, first = std::move(first), key](Database& db) {
            ResultTable page = first(db);
            onThisThread(generation, [this, key, page = std::move(page)]() mutable { firstArrived(std::move(page), key); });
        },
        [this, generation](const QString& message, bool unavailable) {
            onThisThread(generation, [this, message, unavailable] {
                // Without a connection for it the whole list comes all the same;
                // once it came, a first read stopped or failed is not needed.
                if (unavailable || !m_firstAhead || m_arrived) return;
                fail(message);
            });
        },
        statementGiven());
}

void PagedRows::firstArrived(ResultTable page, const QString& key) {
    if (!m_firstAhead || m_arrived || m_complete) return;
    m_keyColumn = page.columnIndex(key);
    if (m_keyColumn < 0) return fail(QStringLiteral("paged rows: the columns hold no %1").arg(key));
    const bool all = page.rowCount() < kFirstPage;
    append(std::move(page), all);
    // The whole statement is no longer needed.
    if (all && m_restReader) m_restReader->interrupt();
}

int PagedRows::missing() const {
    return m_limit == kNoLimit ? std::numeric_limits<int>::max() : qMax(0, m_limit - m_rows.rowCount());
}

void PagedRows::append(ResultTable page, bool last) {
    const int first = m_rows.rowCount();
    if (first == 0) m_rows.columns = page.columns;
    m_rows.rows << std::move(page.rows);
    m_complete = last;
    if (m_rows.rowCount() > first) emit rowsAdded(first, m_rows.rowCount() - first);
    if (!last) return;
    // Nothing more to come for this reading: a count still running is not needed. A
    // list whole with its first page leaves the readers' statements, as short, to end
    // by themselves.
    if (first == 0) m_current->store(++m_generation);
    else stop();
    // The rows as read are what the list shows: a title added or removed meanwhile
    // by another workstation counts as the rows do.
    if (m_count != m_rows.rowCount()) {
        m_count = m_rows.rowCount();
        emit counted(m_count);
    }
    emit completed(m_rows.rowCount());
}

void PagedRows::setCount(int total) {
    if (m_complete || m_count >= 0) return;
    m_count = total;
    emit counted(total);
}

void PagedRows::fail(const QString& message) {
    if (m_awaitingFirst) {
        // Told once the first page has come; nothing more is read meanwhile.
        if (!m_earlyFailure) m_earlyFailure = message;
        stop();
        return;
    }
    stop();
    m_complete = true;
    emit failed(message);
}

void PagedRows::readBehind() {
    if (!m_countReader) m_countReader = std::make_unique<Reader>(m_opener, m_current);
    if (!m_restReader) m_restReader = std::make_unique<Reader>(m_opener, m_current);
    const quint64 generation = m_generation;
    const KeyOrderSearch search = m_search;
    const int limit = m_limit;
    auto post = [this, generation](std::function<void()> step) { onThisThread(generation, std::move(step)); };
    auto failure = [this, post](bool rest) {
        return [this, post, rest](const QString& message, bool unavailable) {
            post([this, message, unavailable, rest] {
                // Without a connection of its own the rest is read from this thread's
                // event loop; the count then comes with it. A list whose caller's thread
                // runs no statement fails instead.
                if (unavailable && rest && !m_readsHere) fail(message);
                else if (unavailable && rest) scheduleNext();
                // A count stopped or failed once the rest has counted the rows is not needed.
                else if (!unavailable && (rest || m_count < 0)) fail(message);
            });
        };
    };
    m_countReader->run(
        generation, [search, limit, post, this](Database& db) {
            const int n = keyOrderCount(db, search, limit);
            post([this, n] { setCount(n); });
        },
        failure(false), statementGiven());
    m_restReader->run(
        generation, [search, limit, post, this](Database& db) {
            // Read from the first row, beside the first page: as many as the list holds.
            ResultTable rest = keyOrderAll(db, search, QVariant(), limit);
            post([this, rest = std::move(rest)]() mutable {
                // Come before the first page: it waits for it.
                if (m_awaitingFirst) m_earlyRest = std::move(rest);
                else restArrived(std::move(rest));
            });
        },
        failure(true), statementGiven());
}

void PagedRows::restArrived(ResultTable rest) {
    dropShown(rest);
    if (rest.rowCount() > missing()) rest.rows.resize(missing());
    m_pending = std::move(rest);
    m_pendingAt = 0;
    m_rows.rows.reserve(m_rows.rowCount() + m_pending.rowCount());
    // The rows read count the list whether or not the counting statement
    // is done: it is no longer needed.
    if (m_count < 0) {
        m_countReader->interrupt(m_generation);
        setCount(m_rows.rowCount() + m_pending.rowCount());
    }
    appendPending();
}

void PagedRows::readWhole() {
    if (!m_restReader) m_restReader = std::make_unique<Reader>(m_opener, m_current);
    const quint64 generation = m_generation;
    m_restReader->run(
        generation,
        [this, generation, read = m_whole](Database& db) {
            ResultTable all = read(db);
            onThisThread(generation, [this, all = std::move(all)]() mutable { arrived(std::move(all)); });
        },
        [this, generation](const QString& message, bool unavailable) {
            onThisThread(generation, [this, generation, message, unavailable] {
                if (!unavailable || !m_readsHere) return fail(message);
                // Without a connection of its own the list is read from this
                // thread's event loop, and added in pages all the same.
                later([this, generation] {
                    if (generation != m_generation) return;
                    try {
                        arrived(m_whole(m_db));
                    } catch (const std::exception& e) {
                        fail(QString::fromUtf8(e.what()));
                    }
                });
            });
        },
        statementGiven());
}

void PagedRows::arrived(ResultTable all) {
    m_arrived = true;
    if (m_rows.rowCount() > 0) {
        // The first rows read ahead lead the whole list: it follows them.
        dropShown(all);
    } else {
        // Come before the first rows read ahead: they are not waited for.
        if (m_firstAhead && m_countReader) m_countReader->interrupt(m_generation);
        m_rows.columns = all.columns;
    }
    m_pending = std::move(all);
    m_pendingAt = 0;
    m_rows.rows.reserve(m_rows.rowCount() + m_pending.rowCount());
    setCount(m_rows.rowCount() + m_pending.rowCount());
    appendPending();
}

void PagedRows::dropShown(ResultTable& rest) const {
    // The rest was read from the first row: the first page's rows lead it, unless a
    // row was added or removed meanwhile by another workstation, which moves them by
    // as many rows. Each row of the list is shown once.
    QSet<QString> shown;
    for (const QVariantList& row : m_rows.rows) shown.insert(row.value(m_keyColumn).toString());
    QList<QVariantList> others;
    const int within = qMin(rest.rowCount(), 2 * (m_rows.rowCount() + kFirstPage));
    int i = 0;
    for (; i < within && !shown.isEmpty(); ++i)
        if (!shown.remove(rest.rows[i].value(m_keyColumn).toString())) others << rest.rows[i];
    rest.rows.remove(0, i);
    for (auto row = others.crbegin(); row != others.crend(); ++row) rest.rows.prepend(*row);
}

void PagedRows::appendPending() {
    // Pages while an event stays short: what the user does meanwhile is seen
    // between two events, and a page that costs its receivers little does not
    // wait for an event of its own.
    QElapsedTimer event;
    event.start();
    const quint64 generation = m_generation;
    for (;;) {
        const int n = m_pending.rowCount();
        const int from = m_pendingAt;
        m_pendingAt = qMin(n, from + m_laterPage);
        const bool last = m_pendingAt >= n;
        // The rows are moved, not shared, into the list: the rest as read then holds
        // none by its last page, and letting it go costs nothing. Shared, each row
        // would be let go once more there, a while on the readers' thread that holds
        // up the next search's rest behind it.
        ResultTable page{m_pending.columns, {}};
        page.rows.reserve(m_pendingAt - from);
        std::move(m_pending.rows.begin() + from, m_pending.rows.begin() + m_pendingAt, std::back_inserter(page.rows));
        if (last) m_pending = {};
        append(std::move(page), last);
        if (last || generation != m_generation) return;
        if (event.elapsed() >= kEventMs) break;
    }
    later([this, generation] {
        if (generation == m_generation) appendPending();
    });
}

void PagedRows::discard(ResultTable rows) {
    // A long list is let go on the readers' thread: freeing a million rows takes a
    // while, which the window's thread does not wait for.
    if (rows.rowCount() <= kFirstPage || !m_restReader) return;
    m_restReader->dispose([rows = std::move(rows)]() mutable { rows = {}; });
}

void PagedRows::fetchPage(int limit) {
    limit = qMin(limit, missing());
    const QVariant after = m_rows.rows.last().value(m_keyColumn);
    ResultTable page = keyOrderPage(m_db, m_search, after, limit);
    const bool last = page.rowCount() < limit || page.rowCount() == missing();
    append(std::move(page), last);
    if (!last) scheduleNext();
}

void PagedRows::scheduleNext() {
    const quint64 generation = m_generation;
    later([this, generation] {
        if (generation != m_generation || m_complete) return;
        try {
            fetchPage(m_laterPage);
        } catch (const std::exception& e) {
            fail(QString::fromUtf8(e.what()));
        }
    });
}

void PagedRows::appendInPages(const ResultTable& rest) {
    // The last page completes the list, an empty one too.
    const int n = rest.rowCount();
    for (int i = 0; i == 0 || i < n; i += m_laterPage)
        append(ResultTable{rest.columns, rest.rows.mid(i, m_laterPage)}, i + m_laterPage >= n);
}

void PagedRows::onThisThread(quint64 generation, std::function<void()> step) {
    // Back on the list's thread, only while the list still reads for that reading.
    QMetaObject::invokeMethod(
        this,
        [this, generation, step = std::move(step)] {
            if (generation == m_generation) step();
        },
        Qt::QueuedConnection);
}

std::function<void()> PagedRows::statementGiven() {
    ++m_underWay;
    // Posted after what the statement sent back (onThisThread), so it is seen after it.
    return [this] { QMetaObject::invokeMethod(this, [this] { --m_underWay; }, Qt::QueuedConnection); };
}

void PagedRows::later(std::function<void()> step) {
    // The next page waits on a timer of no delay rather than as a posted call: a
    // timer that has run waits for the window's posted events (its painting, what
    // the user does) to be done, so a long list coming in keeps none of them, nor
    // the window's other timers, waiting behind its pages.
    m_nextStep = std::move(step);
    m_next.start();
}

void PagedRows::fetchAll() {
    if (m_complete) return;
    stop();  // what the readers still read is read here instead
    if (m_whole) {
        // What came is added from where the pages stand; what has not, read here.
        if (!m_arrived) {
            m_pending = m_whole(m_db);
            m_pendingAt = 0;
            if (m_rows.rowCount() > 0) dropShown(m_pending);
            else m_rows.columns = m_pending.columns;
            setCount(m_rows.rowCount() + m_pending.rowCount());
        }
        ResultTable rest{m_pending.columns, m_pending.rows.mid(m_pendingAt)};
        discard(std::move(m_pending));
        m_pending = {};
        m_pendingAt = 0;
        return appendInPages(rest);
    }
    discard(std::move(m_pending));
    m_pending = {};
    appendInPages(keyOrderAll(m_db, m_search, m_rows.rows.last().value(m_keyColumn),
                              m_limit == kNoLimit ? kNoLimit : missing()));
}

}  // namespace folium::db
