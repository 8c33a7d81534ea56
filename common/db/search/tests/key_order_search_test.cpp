// Pages of a key-order search: the same rows as one plain statement, in key order,
// whether a page is found by reading on in key order or through the index.
#include "common/db/search/key_order_search.h"
#include "common/db/search/paged_rows.h"
#include "common/db/connection/driver_handle.h"
#include "common/db/requests.h"
#include "common/db/testing/test_database.h"
#include "common/testing/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

class KeyOrderSearchTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // Keys 1 … 40 (ordered as text: 1, 10, 11, …); a common word in every third
        // title, a rare one in two titles near the end of the key order.
        for (int n = 1; n <= 40; ++n) {
            const QString title = n == 8 || n == 9 ? QStringLiteral("罕见之书") : n % 3 == 0 ? QStringLiteral("中国历史")
                                                                                             : QStringLiteral("文学");
            db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {QString::number(n), title});
        }
    }
    KeyOrderSearch search(const QString& text, int walkRows, int rangeRows = 0) {
        KeyOrderSearch s;
        s.table = QStringLiteral("sm");
        s.alias = QStringLiteral("a");
        s.key = QStringLiteral("kzh");
        s.columns = QStringLiteral("a.sm, a.kzh");
        s.walked = {QStringLiteral("(a.sm || '') like ?"), {QStringLiteral("%") + text + QStringLiteral("%")}};
        s.indexed = likeCondition(db().kind(), QStringLiteral("sm"), QStringLiteral("sm"),
                                  QStringLiteral("%") + text + QStringLiteral("%"), QStringLiteral("a"));
        s.others = {QStringLiteral("a.kzh <> ?"), {QStringLiteral("12")}};
        s.walkRows = walkRows;
        s.rangeRows = rangeRows;
        return s;
    }
    QStringList keys(const ResultTable& t) {
        QStringList out;
        for (const QVariantList& row : t.rows) out << row.value(1).toString();
        return out;
    }
    QStringList expected(const QString& text) {
        return keys(db().select(QStringLiteral("select sm, kzh from sm where sm like ? and kzh <> '12' order by kzh"),
                                {QStringLiteral("%") + text + QStringLiteral("%")}));
    }
};

TEST_P(KeyOrderSearchTest, PagesHoldTheRowsOfOneStatementInKeyOrder) {
    // (walk, range): the window read in key order, and the keys whose rows the index
    // gives before those past them (none when not above the window)
    const std::pair<int, int> windows[] = {{1, 0}, {4, 0}, {15, 0}, {100, 0}, {1, 3}, {4, 10}, {4, 12}, {6, 20}, {2, 25}, {15, 100}};
    for (const char* word : {"历史", "罕见", "文学", "史", "没有"})
        for (const auto& [walkRows, rangeRows] : windows)
            for (const int pageSize : {1, 3, 7, 50}) {
                const QString text = QString::fromUtf8(word);
                const KeyOrderSearch s = search(text, walkRows, rangeRows);
                QStringList all;
                QVariant after;
                for (int guard = 0; guard < 50; ++guard) {
                    const ResultTable page = keyOrderPage(db(), s, after, pageSize);
                    all << keys(page);
                    if (page.rowCount() < pageSize) break;
                    after = page.rows.last().value(1);
                }
                const QString label =
                    QStringLiteral("%1 walk %2 range %3 page %4").arg(text).arg(walkRows).arg(rangeRows).arg(pageSize);
                EXPECT_EQ(all, expected(text)) << label.toStdString();
                EXPECT_EQ(keys(keyOrderAll(db(), s)), expected(text)) << label.toStdString();
                EXPECT_EQ(keyOrderCount(db(), s), expected(text).size()) << label.toStdString();
                for (const int limit : {0, 1, 3})
                    EXPECT_EQ(keys(keyOrderAll(db(), s, {}, limit)), expected(text).mid(0, limit)) << label.toStdString();
                EXPECT_EQ(keyOrderCount(db(), s, 3), qMin(3, int(expected(text).size()))) << label.toStdString();
            }
}

TEST_P(KeyOrderSearchTest, AKeyedLookUpAndAStatementOfOnesOwn) {
    KeyOrderSearch s = search(QStringLiteral("罕见"), 4);
    s.walk = false;
    s.indexed = {QStringLiteral("a.sm = ?"), {QStringLiteral("罕见之书")}};
    EXPECT_EQ(keys(keyOrderPage(db(), s, {}, 1)), QStringList({"8"}));
    EXPECT_EQ(keys(keyOrderPage(db(), s, QStringLiteral("8"), 5)), QStringList({"9"}));
    // Another name for the table in the statement around the condition.
    const SqlCondition c = keyOrderCondition(search(QStringLiteral("历史"), 4), {}, 2, QStringLiteral("sm"));
    EXPECT_EQ(keys(db().select(QStringLiteral("select sm, kzh from sm where ") + c.sql + QStringLiteral(" order by kzh"),
                               c.binds)),
              expected(QStringLiteral("历史")).mid(0, 2));
}

TEST_P(KeyOrderSearchTest, PagedRowsComeInFromTheEventLoopAndCanBeReadAtOnce) {
    PagedRows rows(db());
    QList<int> added;
    int total = -1;
    QObject::connect(&rows, &PagedRows::rowsAdded, [&](int first, int count) { added << first << count; });
    QObject::connect(&rows, &PagedRows::completed, [&](int n) { total = n; });
    KeyOrderSearch few = search(QStringLiteral("罕见"), 4);
    rows.start(few);  // fewer than a first page: complete at once
    EXPECT_TRUE(rows.complete());
    EXPECT_EQ(total, 2);
    EXPECT_EQ(added, QList<int>({0, 2}));

    // More than a first page: the rest only through fetchAll (or the event loop).
    for (int n = 41; n <= 160; ++n)
        db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {QString::number(n), QStringLiteral("历史")});
    added.clear();
    total = -1;
    rows.start(search(QStringLiteral("历史"), 30));
    EXPECT_FALSE(rows.complete());
    EXPECT_EQ(rows.rows().rowCount(), PagedRows::kFirstPage);
    EXPECT_EQ(total, -1);
    rows.fetchAll();
    EXPECT_TRUE(rows.complete());
    EXPECT_EQ(keys(rows.rows()), expected(QStringLiteral("历史")));
    EXPECT_EQ(total, expected(QStringLiteral("历史")).size());
    EXPECT_EQ(added.value(0), 0);
    EXPECT_EQ(added.value(1), PagedRows::kFirstPage);
}

// Runs this thread's event loop until `done` (at most a minute).
template <typename Done>
bool runEventsUntil(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST_P(KeyOrderSearchTest, TheCountAndTheRestAreReadBehindTheFirstPageOffThisThread) {
    // Past the first page three later pages of 20, the last one short.
    {
        Transaction tx(db());
        for (int n = 41; n <= 160; ++n)
            db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"),
                         {QString::number(n), n % 5 ? QStringLiteral("历史") : QStringLiteral("文学")});
        tx.commit();
    }
    const QStringList all = expected(QStringLiteral("历史"));
    ASSERT_EQ(all.size(), PagedRows::kFirstPage + 57);

    PagedRows rows(db());
    rows.setLaterPage(20);
    QList<int> counts, pages;
    int completedWith = -1;
    QObject::connect(&rows, &PagedRows::counted, [&](int n) { counts << n; });
    QObject::connect(&rows, &PagedRows::rowsAdded, [&](int first, int count) {
        EXPECT_EQ(first, rows.rows().rowCount() - count);
        pages << count;
    });
    QObject::connect(&rows, &PagedRows::completed, [&](int n) { completedWith = n; });
    QObject::connect(&rows, &PagedRows::failed, [&](const QString& m) { ADD_FAILURE() << m.toStdString(); });

    // A search started and dropped at once: nothing of it arrives.
    rows.start(search(QStringLiteral("文学"), 30, 200));
    pages.clear();
    counts.clear();
    rows.start(search(QStringLiteral("历史"), 30, 200));
    EXPECT_EQ(rows.count(), -1);
    const qint64 statementsHere = requestsSent();
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete() && completedWith >= 0; }));
    EXPECT_EQ(requestsSent(), statementsHere);  // after the first page, none on this thread

    EXPECT_EQ(keys(rows.rows()), all);
    EXPECT_EQ(completedWith, all.size());
    EXPECT_EQ(counts, QList<int>{int(all.size())});  // once, from the count
    EXPECT_EQ(rows.count(), all.size());
    EXPECT_EQ(pages, QList<int>({PagedRows::kFirstPage, 20, 20, 17}));

    // Without a connection of its own the rest is read from this thread's event loop.
    rows.setOpener([](QString* error) {
        *error = QStringLiteral("no connection");
        return std::unique_ptr<Database>();
    });
    completedWith = -1;
    rows.start(search(QStringLiteral("历史"), 30, 200));
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete() && completedWith >= 0; }));
    EXPECT_EQ(keys(rows.rows()), all);
    EXPECT_EQ(rows.count(), all.size());
}

TEST_P(KeyOrderSearchTest, ACappedListHoldsItsFirstRowsOnly) {
    {
        Transaction tx(db());
        for (int n = 41; n <= 160; ++n)
            db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {QString::number(n), QStringLiteral("历史")});
        tx.commit();
    }
    const QStringList all = expected(QStringLiteral("历史"));
    ASSERT_EQ(all.size(), 131);
    auto noConnection = [](QString* error) {
        *error = QStringLiteral("no connection");
        return std::unique_ptr<Database>();
    };
    // Below, at and past the first page, below, at and past the matches; read behind
    // the first page, at once, and from this thread's event loop.
    for (const int cap : {0, 7, 50, 51, 60, 130, 131, 132, 1000})
        for (const char* way : {"behind", "fetchAll", "event loop"}) {
            const std::string label = std::to_string(cap) + " " + way;
            PagedRows rows(db());
            rows.setLaterPage(20);
            if (QByteArray(way) == "event loop") rows.setOpener(noConnection);
            QList<int> pages;
            QObject::connect(&rows, &PagedRows::rowsAdded, [&](int, int count) { pages << count; });
            QObject::connect(&rows, &PagedRows::failed, [&](const QString& m) { ADD_FAILURE() << m.toStdString(); });
            rows.start(search(QStringLiteral("历史"), 30, 200), cap);
            EXPECT_EQ(pages.value(0, 0), qMin(cap, PagedRows::kFirstPage)) << label;
            if (QByteArray(way) == "fetchAll") rows.fetchAll();
            ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); })) << label;
            EXPECT_EQ(keys(rows.rows()), all.mid(0, cap)) << label;
            EXPECT_EQ(rows.count(), qMin(cap, 131)) << label;
            EXPECT_EQ(rows.rows().columns.size(), 2) << label;
        }
    // The count that comes before the rest is capped as well.
    PagedRows rows(db());
    QList<int> counts;
    QObject::connect(&rows, &PagedRows::counted, [&](int n) { counts << n; });
    rows.start(search(QStringLiteral("历史"), 30, 200), 100);
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
    EXPECT_EQ(counts, QList<int>{100});
}

TEST_P(KeyOrderSearchTest, ACappedReadGivesTheStatementsRowsWhereverItsWindowsEnd) {
    // Past the keys 1 … 40, keys x001 … x300: 稀密 in every tenth of the first twenty,
    // then in every title (reading on first looks cheaper than the index, which then
    // holds too many); 密稀 in the first hundred, then in every fiftieth (the index
    // takes over where the matches thin out).
    {
        Transaction tx(db());
        for (int n = 1; n <= 300; ++n) {
            QStringList words;
            if (n <= 20 ? n % 10 == 0 : true) words << QStringLiteral("稀密");
            if (n <= 100 || n % 50 == 0) words << QStringLiteral("密稀");
            db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"),
                         {QStringLiteral("x%1").arg(n, 3, 10, QLatin1Char('0')), words.join(u' ')});
        }
        tx.commit();
    }
    for (const char* word : {"稀密", "密稀", "历史", "罕见", "没有"})
        for (const int walkRows : {1, 3, 20, 45})
            for (const int cap : {1, 19, 20, 21, 50, 100, 150, 290, 1000})
                for (const char* after : {"", "9"}) {
                    const QString text = QString::fromUtf8(word);
                    const KeyOrderSearch s = search(text, walkRows);
                    QStringList all = expected(text);
                    if (*after) all.erase(all.begin(), std::upper_bound(all.begin(), all.end(), QString::fromLatin1(after)));
                    const std::string label = std::string(word) + " walk " + std::to_string(walkRows) + " cap " +
                                              std::to_string(cap) + " after " + after;
                    EXPECT_EQ(keys(keyOrderAll(db(), s, *after ? QVariant(QString::fromLatin1(after)) : QVariant(), cap)),
                              all.mid(0, cap))
                        << label;
                    if (!*after) {
                        EXPECT_EQ(keyOrderCount(db(), s, cap), qMin(cap, int(all.size()))) << label;
                    }
                }
}

TEST_P(KeyOrderSearchTest, AListReadWholeComesInPagesOffThisThread) {
    {
        Transaction tx(db());
        for (int n = 41; n <= 160; ++n)
            db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {QString::number(n), QStringLiteral("历史")});
        tx.commit();
    }
    // A grouped statement: no key-order search gives its rows.
    auto grouped = [](const QString& word) {
        return [word](Database& d) {
            return d.select(QStringLiteral("select sm, min(kzh) as k, count(*) from sm where sm like ? group by sm order by min(kzh)"),
                            {QStringLiteral("%") + word + QStringLiteral("%")});
        };
    };
    const ResultTable want = grouped(QStringLiteral("史"))(db());
    ASSERT_EQ(want.rowCount(), 2);

    for (const bool ownConnection : {true, false}) {
        PagedRows rows(db());
        if (!ownConnection)
            rows.setOpener([](QString* error) {
                *error = QStringLiteral("no connection");
                return std::unique_ptr<Database>();
            });
        rows.setLaterPage(1);
        QList<int> added;
        int counted = -1, completed = -1;
        QObject::connect(&rows, &PagedRows::rowsAdded, [&](int first, int count) { added << first << count; });
        QObject::connect(&rows, &PagedRows::counted, [&](int n) { counted = n; });
        QObject::connect(&rows, &PagedRows::completed, [&](int n) { completed = n; });
        QObject::connect(&rows, &PagedRows::failed, [&](const QString& m) { ADD_FAILURE() << m.toStdString(); });

        // One dropped at once by the next: nothing of it arrives.
        rows.startWhole(grouped(QStringLiteral("文学")));
        const qint64 statementsHere = requestsSent();
        rows.startWhole(grouped(QStringLiteral("史")));
        EXPECT_TRUE(rows.rows().rows.isEmpty());
        EXPECT_FALSE(rows.complete());
        ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
        if (ownConnection) {
            EXPECT_EQ(requestsSent(), statementsHere);
        }
        EXPECT_EQ(rows.rows().rows, want.rows);
        EXPECT_EQ(rows.rows().columns, want.columns);
        EXPECT_EQ(added, QList<int>({0, 1, 1, 1}));
        EXPECT_EQ(counted, 2);
        EXPECT_EQ(completed, 2);

        // Or read at once, on this thread.
        rows.startWhole(grouped(QStringLiteral("史")));
        rows.fetchAll();
        EXPECT_TRUE(rows.complete());
        EXPECT_EQ(rows.rows().rows, want.rows);
        EXPECT_EQ(rows.count(), 2);

        // None found: complete and counted all the same.
        rows.startWhole(grouped(QStringLiteral("没有")));
        ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
        EXPECT_EQ(rows.count(), 0);
        EXPECT_EQ(completed, 0);
    }

    // A statement dropped is stopped: the next does not wait for it (left to run, it
    // would hold the list's connection for many minutes, far past the wait below).
    PagedRows rows(db());
    rows.startWhole(grouped(QStringLiteral("史")));  // its connection open
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
    static std::atomic<bool> stepping{false};
    rows.startWhole([](Database& d) {
        // On SQLite its progress says it is under way.
        if (sqlite3* file = sqliteConnection(d.sql()))
            sqlite3_progress_handler(file, 1000, [](void*) {
                stepping = true;
                return 0;
            }, nullptr);
        return d.select(QStringLiteral("with recursive steps(step) as (select 1 union all select step + 1 from steps "
                                       "where step < ?) select count(*) from steps"),
                        {2000000000});
    });
    // Under way: the server runs it (the list's other statements have ended; the
    // driver's prepared statement shows as its EXECUTE), or SQLite steps through it.
    ASSERT_TRUE(folium::testing::waitUntil([&] {
        if (db().kind() == Kind::SQLite) return stepping.load();
        return db().scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                                          "and state = 'active' and pid <> pg_backend_pid()"))
                   .toInt() > 0;
    }));
    rows.startWhole(grouped(QStringLiteral("史")));
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
    EXPECT_EQ(rows.rows().rows, want.rows);

    // A statement that fails says so.
    QString failure;
    QObject::connect(&rows, &PagedRows::failed, [&](const QString& m) { failure = m; });
    rows.startWhole([](Database& d) { return d.select(QStringLiteral("select nothing from no_such_table")); });
    ASSERT_TRUE(runEventsUntil([&] { return !failure.isEmpty(); }));
    EXPECT_TRUE(rows.complete());
}

// A list read whole with its first rows read ahead: they show before the whole
// statement has come, which then brings only the rows after them; whichever comes
// first, the list holds the statement's rows once each, in its order.
TEST_P(KeyOrderSearchTest, AListReadWholeShowsItsFirstRowsReadAheadOfTheStatement) {
    {
        Transaction tx(db());
        for (int n = 41; n <= 160; ++n)
            db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {QString::number(n), QStringLiteral("史%1").arg(n)});
        tx.commit();
    }
    auto grouped = [](const QString& word, int limit = -1) {
        return [word, limit](Database& d) {
            return d.select(QStringLiteral("select sm, min(kzh) as k, count(*) from sm where sm like ? group by sm "
                                           "order by min(kzh) limit ?"),
                            {QStringLiteral("%") + word + QStringLiteral("%"), limit < 0 ? 1000000 : limit});
        };
    };
    // A read held until the test lets it go.
    auto held = [](std::shared_ptr<QSemaphore> gate, PagedRows::WholeRead read) {
        return [gate, read](Database& d) {
            gate->tryAcquire(1, 20000);
            return read(d);
        };
    };
    const QString key = QStringLiteral("k");
    const ResultTable want = grouped(QStringLiteral("史"))(db());
    ASSERT_EQ(want.rowCount(), 121);
    const int first = PagedRows::kFirstPage;

    PagedRows rows(db());
    QList<int> added;
    int counted = -1;
    QObject::connect(&rows, &PagedRows::rowsAdded, [&](int from, int count) { added << from << count; });
    QObject::connect(&rows, &PagedRows::counted, [&](int n) { counted = n; });
    QObject::connect(&rows, &PagedRows::failed, [&](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    auto restart = [&] {
        added.clear();
        counted = -1;
    };

    // The whole statement held: the first rows show, uncounted, and the rest follow them.
    auto gate = std::make_shared<QSemaphore>();
    rows.startWhole(held(gate, grouped(QStringLiteral("史"))), grouped(QStringLiteral("史"), first), key);
    EXPECT_TRUE(rows.rows().rows.isEmpty());
    ASSERT_TRUE(runEventsUntil([&] { return rows.rows().rowCount() == first; }));
    EXPECT_EQ(rows.rows().rows, want.rows.mid(0, first));
    EXPECT_FALSE(rows.complete());
    EXPECT_EQ(rows.count(), -1);
    gate->release();
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
    EXPECT_EQ(rows.rows().rows, want.rows);
    EXPECT_EQ(added, QList<int>({0, first, first, want.rowCount() - first}));
    EXPECT_EQ(counted, want.rowCount());

    // The first read held: the whole statement's rows are the list, the first read's not waited for.
    restart();
    gate = std::make_shared<QSemaphore>();
    rows.startWhole(grouped(QStringLiteral("史")), held(gate, grouped(QStringLiteral("史"), first)), key);
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
    gate->release();
    QElapsedTimer later;  // the first read let go meanwhile brings nothing
    later.start();
    runEventsUntil([&] { return later.elapsed() >= 200; });
    EXPECT_EQ(rows.rows().rows, want.rows);
    EXPECT_EQ(added, QList<int>({0, want.rowCount()}));
    EXPECT_EQ(counted, want.rowCount());

    // Read at once on this thread once the first rows show: each row once.
    gate = std::make_shared<QSemaphore>();
    rows.startWhole(held(gate, grouped(QStringLiteral("史"))), grouped(QStringLiteral("史"), first), key);
    ASSERT_TRUE(runEventsUntil([&] { return rows.rows().rowCount() == first; }));
    gate->release(2);
    rows.fetchAll();
    EXPECT_EQ(rows.rows().rows, want.rows);
    EXPECT_EQ(rows.count(), want.rowCount());

    // Fewer first rows than a page: the list is whole with them, and the statement
    // still running for it is stopped, so the next does not wait for it (as above).
    restart();
    rows.startWhole(
        [](Database& d) {
            return d.select(QStringLiteral("with recursive steps(step) as (select 1 union all select step + 1 from steps "
                                           "where step < ?) select count(*) as k from steps"),
                            {2000000000});
        },
        grouped(QStringLiteral("文学"), first), key);
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
    EXPECT_EQ(rows.rows().rows, grouped(QStringLiteral("文学"))(db()).rows);
    EXPECT_EQ(counted, 1);
    rows.startWhole(grouped(QStringLiteral("史")), grouped(QStringLiteral("史"), first), key);
    ASSERT_TRUE(runEventsUntil([&] { return rows.complete(); }));
    EXPECT_EQ(rows.rows().rows, want.rows);

    // Without connections of its own the list is read from this thread's events.
    PagedRows alone(db());
    alone.setOpener([](QString* error) {
        *error = QStringLiteral("no connection");
        return std::unique_ptr<Database>();
    });
    alone.startWhole(grouped(QStringLiteral("史")), grouped(QStringLiteral("史"), first), key);
    ASSERT_TRUE(runEventsUntil([&] { return alone.complete(); }));
    EXPECT_EQ(alone.rows().rows, want.rows);
    EXPECT_EQ(alone.count(), want.rowCount());
}

TEST_P(KeyOrderSearchTest, AReadingStartedWhileTheLastOnesAreStoppedIsNeverStoppedItself) {
    // Readings replaced in quick succession: each one dropped is stopped, but the one
    // the list reads now is never taken for an old one, however the stopping of the
    // others and its own start fall.
    auto slow = [](Database& d) {
        return d.select(QStringLiteral("with recursive steps(step) as (select 1 union all select step + 1 from steps "
                                       "where step < ?) select count(*) from steps"),
                        {5000000});
    };
    PagedRows rows(db());
    QStringList failures;
    QObject::connect(&rows, &PagedRows::failed, [&](const QString& m) { failures << m; });
    rows.startWhole(slow);  // its connection open
    for (int round = 0; round < 40 && failures.isEmpty(); ++round) {
        rows.startWhole(slow);
        QThread::msleep(20);  // under way
        rows.startWhole(slow);  // stops the last one: its stop may take a while
        rows.startWhole(slow);  // whose stop waits for that
        QThread::msleep(1);
        rows.startWhole(slow);  // and starts meanwhile
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(failures, QStringList());
}

FOLIUM_DB_TEST_BACKENDS(KeyOrderSearchTest);

}  // namespace
