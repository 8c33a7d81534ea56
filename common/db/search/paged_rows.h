#pragma once
// The rows of a key-order search (key_order_search.h) read into a list: the first
// page at once, so that a window shows its first screen at once; the count and the
// rest behind it, each by one statement on a thread and a connection of the list's
// own, so that the window stays usable while they are read:
//
//   db::PagedRows titles(db);
//   connect(&titles, &db::PagedRows::rowsAdded, grid, [&](int first, int count) { ... });
//   connect(&titles, &db::PagedRows::counted, frame, [&](int total) { caption(total); });
//   titles.start(search);          // the first page: DbError as the database throws it
//   titles.fetchAll();             // or the rest now, on this thread
//
// After the first page the caller's thread runs no statement: how many rows match
// comes from one counting statement (counted(), as soon as it is known, whether or
// not the rest has come), and the rows past the first page from one statement in key
// order (a capped list's in windows of keys, key_order_search.h; both started
// beside the first page, so the last row comes with the one statement's rows),
// added in pages of kLaterPage rows (rowsAdded(), then completed() after the last),
// as many to an event of the caller's thread as fit in kEventMs, so that what the
// user does is seen between two events. Whichever comes first counts the list:
// the counting statement or the rest read. A long list dropped is freed on the
// readers' thread. A first page that holds every row is counted and complete at once.
// The list's two connections are kept while it lives (openAhead() opens them before
// the first search), so a search after a pause waits for no opening.
//
// A list may be capped (start()'s `limit`): it holds the first `limit` rows only,
// the first page at most as many, the count no more than it; a cap of 0 lists
// nothing. A list of rows that no key-order search gives (a grouped statement, say)
// is read whole by one statement on the list's own connection (startWhole()), none
// on the caller's thread, and added in pages as the rest is; counted when it comes.
// Its first rows may be read ahead (startWhole()'s `first`): on the list's other
// connection, beside the whole statement, and shown as soon as they come; the whole
// statement's rows then follow them, those shown (by the list's key column) left out.
// A first read of fewer than kFirstPage rows is the whole list: the statement is
// stopped. Should the whole statement come first, the first read is not waited for.
//
// A statement that fails later stops the reading and gives failed(message); the
// rows read so far stay. start() again, clear() or the list's end drop what was
// still to come and stop the statements still running for it. Where no connection
// of its own can be opened, the rest is read a page at a time from the caller's
// event loop instead, and counted with its last page; unless the list was told to
// keep statements off the caller's thread (keepStatementsOffThisThread()): it then
// fails with the reason the connection could not be opened.
//
// The first page may be read elsewhere, on a thread that keeps the caller's own
// from waiting for the server: startBehind() starts the count and the rest as
// start() does, and takeFirstPage() takes the first page, read as start() reads
// it, once it has come. Until then the list holds nothing: the rest, or a
// failure of the statements behind it, that comes first waits for it.

#include "common/db/search/key_order_search.h"
#include "common/db/result_table.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace folium::db {

class Database;

class PagedRows : public QObject {
    Q_OBJECT
public:
    // How a connection of the list's own is opened (on its thread): by default
    // read-only, with the connection string of the list's database, held to the
    // program's library (session/session.h).
    using Opener = std::function<std::unique_ptr<Database>(QString* error)>;

    explicit PagedRows(Database& db, QObject* parent = nullptr);
    ~PagedRows() override;

    static constexpr int kFirstPage = 50;
    static constexpr int kLaterPage = 1000;
    // Pages are added in one event of the caller's thread until it has taken this long.
    static constexpr int kEventMs = 10;
    // start()'s limit for a list of every matching row.
    static constexpr int kNoLimit = -1;
    // Reads a whole list on the connection given (the list's own, on its thread).
    using WholeRead = std::function<ResultTable(Database&)>;

    void setOpener(Opener opener);
    // Opens the list's own connections now, in the background.
    void openAhead();
    // The rows of a page after the first (kLaterPage unless set).
    void setLaterPage(int rows) { m_laterPage = qMax(1, rows); }

    // At most `limit` rows (kNoLimit: every matching row).
    void start(const KeyOrderSearch& search, int limit = kNoLimit);
    // Nothing now; the rows of `read` when they come (start()'s rest, rowsAdded() from 0).
    // With `first` (`read`'s first kFirstPage rows at most), those rows as soon as they
    // come, ahead of `read`'s; `key` names the column that tells the rows apart.
    void startWhole(WholeRead read, WholeRead first = {}, const QString& key = {});
    // start() without its first page: the reading the first page is for.
    quint64 startBehind(const KeyOrderSearch& search, int limit = kNoLimit);
    // The first page of `reading` (keyOrderPage() of the search from the first row,
    // firstPageRows() rows), ignored once the list has gone on to another reading.
    // DbError when its columns do not hold the search's key.
    void takeFirstPage(quint64 reading, ResultTable page);
    // The rows of the first page of the search started last.
    int firstPageRows() const;
    // No statement of the list runs on the caller's thread (see above).
    void keepStatementsOffThisThread();
    void fetchAll();
    void clear();  // an empty list, nothing to come

    const ResultTable& rows() const { return m_rows; }
    bool complete() const { return m_complete; }
    // The number of matching rows; -1 until it is known.
    int count() const { return m_count; }
    // The statements given to the list's own connections whose end has not yet come
    // back to the caller's thread; those of a reading dropped count until they end.
    // At 0 no statement's rows are on their way any more: what those of a dropped
    // reading brought has been let go.
    int statementsUnderWay() const { return m_underWay; }

signals:
    void rowsAdded(int first, int count);
    void counted(int total);
    void completed(int total);
    void failed(const QString& message);

private:
    class Reader;
    void stop();
    void append(ResultTable page, bool last);
    void setCount(int total);
    void fail(const QString& message);
    void restArrived(ResultTable rest);
    void readBehind();
    void readWhole();
    void readFirst(WholeRead first, const QString& key);
    void firstArrived(ResultTable page, const QString& key);
    void arrived(ResultTable all);
    int missing() const;
    void dropShown(ResultTable& rest) const;
    void appendPending();
    void discard(ResultTable rows);
    void fetchPage(int limit);
    void scheduleNext();
    void later(std::function<void()> step);
    // Runs `step` on the list's thread, unless the list has gone on past `generation`
    // (callable from any thread).
    void onThisThread(quint64 generation, std::function<void()> step);
    // Counts a statement given to a reader; what it returns tells its end, from the
    // reader's thread, after what the statement sent back.
    std::function<void()> statementGiven();
    void appendInPages(const ResultTable& rest);

    Database& m_db;
    Opener m_opener;
    KeyOrderSearch m_search;
    ResultTable m_rows;
    ResultTable m_pending;  // the rest as read, still to be added a page at a time
    int m_pendingAt = 0;
    int m_keyColumn = -1;
    int m_count = -1;
    int m_laterPage = kLaterPage;
    int m_limit = kNoLimit;
    WholeRead m_whole;     // the read of a list read whole; none for a key-order search
    bool m_arrived = false;  // a list read whole: its rows came
    bool m_firstAhead = false;  // a list read whole: its first rows are read ahead
    bool m_complete = true;
    bool m_readsHere = true;      // a list without connections of its own reads on the caller's
    bool m_awaitingFirst = false;  // a search's first page is still to come (takeFirstPage)
    quint64 m_firstReading = 0;
    std::optional<ResultTable> m_earlyRest;  // the rest, come before the first page
    std::optional<QString> m_earlyFailure;   // a failure behind it, before the first page
    quint64 m_generation = 0;
    int m_underWay = 0;  // statementsUnderWay()
    std::shared_ptr<std::atomic<quint64>> m_current;  // the generation the readers read for
    std::unique_ptr<Reader> m_countReader;
    std::unique_ptr<Reader> m_restReader;
    QTimer m_next;                  // the next page's turn
    std::function<void()> m_nextStep;
};

}  // namespace folium::db
