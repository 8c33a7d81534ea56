/*
 * Readies a terminal's search session by running the search's own statements with terms that match
 * nothing, and runs a window step so that a session the server ended is opened anew, readied and
 * the step retried. onSearchSession reopens through openSessionAnew, which calls
 * reopenSearchDatabase, turns a failed opening into ServerUnreachable, then readies the window's
 * session and calls `reopened`.
 */
#include "search_session.h"

#include "catalogue_search.h"
#include "search_connection.h"

#include "common/db/database.h"
#include "common/db/search/key_order_search.h"
#include "common/db/search/paged_rows.h"

namespace folium::search {

namespace {

// The searches a reader's term makes, as the window asks for them.
QList<db::KeyOrderSearch> searchesThatFindNothing(db::Kind kind) {
    const QString all = QString::fromUtf8(kAllTypes);
    QList<db::KeyOrderSearch> searches;
    // One title search for each term, then a single barcode search with the one-character term:
    // four searches in all.
    for (const QString& term : termsThatFindNothing()) searches << titleSearch(kind, SearchOption::Title, term, all);
    searches << titleSearch(kind, SearchOption::Barcode, termsThatFindNothing().first(), all);
    return searches;
}

}  // namespace

QStringList termsThatFindNothing() {
    return {QStringLiteral("龘"), QStringLiteral("龘靐"), QStringLiteral("龘靐齉")};
}

void makeSessionReady(db::Database& db, SessionUse use) {
    const QString nothing = termsThatFindNothing().first();
    try {
        for (const db::KeyOrderSearch& s : searchesThatFindNothing(db.kind())) {
            if (use == SessionUse::Window) {
                // The window reads only a first page; a list's session counts and then reads every
                // row with no limit.
                db::keyOrderPage(db, s, QVariant(), db::PagedRows::kFirstPage);
            } else {
                db::keyOrderCount(db, s, db::PagedRows::kNoLimit);
                db::keyOrderAll(db, s, QVariant(), db::PagedRows::kNoLimit);
            }
        }
        if (use == SessionUse::Window) {
            titleCopies(db, nothing);
            copyLoan(db, nothing);
        }
    } catch (const db::DbError&) {
    }
}

QString serverUnreachableMessage(const QString& reason) {
    return QStringLiteral("暂时不能检索：") + reason +
           QStringLiteral("\n请稍后再检索；一直这样时请告诉图书馆的工作人员。");
}

QString libraryReplacedForReaders() {
    return QStringLiteral("暂时不能检索：图书馆的数据在这期间被恢复或替换了，本机的图书检索工具要重新启动才能再检索。"
                          "请告诉图书馆的工作人员。");
}

void openSessionAnew(db::Database& db, const std::function<void()>& reopened, const std::function<bool()>& ending) {
    // Checked before reopening, so a thread that is ending does not wait on the server.
    if (ending && ending()) throw db::DbError(QStringLiteral("the search's session ends"));
    QString error;
    if (!reopenSearchDatabase(db, &error)) {
        // The reader is told what failed in Chinese, never the client library's or
        // the server's own lines.
        const db::SessionFailure& failure = db.openingFailure();
        // AnotherLibrary gets the restart message; otherwise the failure's own sentence when it
        // has one, else the text reopenSearchDatabase set.
        throw ServerUnreachable(failure.cause() == db::SessionFailure::Cause::AnotherLibrary
                                    ? libraryReplacedForReaders()
                                    : serverUnreachableMessage(failure.failed() ? failure.sentence() : error));
    }
    makeSessionReady(db, SessionUse::Window);
    if (reopened) reopened();
}

void onSearchSession(db::Database& db, const std::function<void()>& step, const std::function<void()>& reopened,
                     const std::function<bool()>& ending) {
    // A session the server already ended is reopened first, so the step does not fail on it.
    if (db.endedByServer()) openSessionAnew(db, reopened, ending);
    try {
        step();
        return;
    } catch (const db::DbError&) {
        // The server ended the session while the step ran, or before without a word.
        if (!db.endedByServer()) throw;
    }
    // Reached only when the server ended the session; the step runs once more, and a second
    // failure goes to the caller.
    openSessionAnew(db, reopened, ending);
    step();
}

}  // namespace folium::search
