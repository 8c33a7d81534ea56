#pragma once
// A terminal's sessions on the server: made ready before the first search, and the
// search window's own opened anew when the server ended it.
//
//   search::makeSessionReady(db, search::SessionUse::Window);   // before the first search
//   search::onSearchSession(db, [&] { titles.start(search); });  // the statements of a search
//
// A new session's first statements are slow on PostgreSQL: the server reads the
// catalogue's tables, indexes and routines into the session's own caches and plans
// each statement from nothing, which costs a first search several times what the
// second costs. makeSessionReady() runs the statements a search runs on that session
// (the same texts, prepared as the search will run them) with terms that find
// nothing: the window's own session reads a first screen, a title's copies and a
// copy's loan; a list's own sessions count and read the rest (db/paged_rows.h). The
// title search is run for a term of one, two and three characters, as each goes
// through another index (db/text_search.h), and by barcode.
//
// A restart of the server, or an administrator ending the sessions, ends the
// window's session; the window learns it at its next statement. onSearchSession()
// runs the statements of one step of the window and, when the server has ended the
// session (it said so meanwhile, or the step failed on it), opens it anew with the
// search's session (search_connection.h), makes it ready and runs the step again on
// it. Where the server cannot be reached then, it throws ServerUnreachable, whose
// message says so in Chinese; the next step tries again.

#include "common/db/connection/connection_string.h"
#include "common/db/db_error.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace folium::db {
class Database;
}

namespace folium::search {

enum class SessionUse {
    Window,  // the search window's own: the first screen, copies, a loan
    List,    // a title list's own: the count and the rest
};

// The terms makeSessionReady() searches for: one, two and three characters, as a
// look-up goes by single characters, by pairs or by trigrams (db/text_search.h).
// Ideographs of the rarest, which no catalogue holds, and letters to the trigram
// index: a term it draws no trigram from (a noncharacter, a sign) is looked up by
// reading the whole index, which takes a second on a catalogue of a million titles.
QStringList termsThatFindNothing();

// Runs the statements of `use` once with terms that find nothing. A statement that
// fails here is left for the search to report: nothing is thrown.
void makeSessionReady(db::Database& db, SessionUse use);

// The server ended the window's session and cannot be reached now.
class ServerUnreachable : public db::DbError {
public:
    using db::DbError::DbError;
};

// Opens the window's own search connection `db` anew and makes it ready, calling
// `reopened` then; ServerUnreachable when the server cannot be reached now, DbError
// while `ending` says so (the session is not opened anew).
void openSessionAnew(db::Database& db, const std::function<void()>& reopened = {},
                     const std::function<bool()>& ending = {});

// Runs `step`, statements on the window's own search connection `db`, as described
// above; `reopened` is called each time the connection was opened anew and made ready.
// While `ending` says so, the session is not opened anew: DbError instead.
// A step that failed because the server ended the session is run again, whole, on
// the session opened anew: a step must be safe to run twice. It only reads, and
// what it keeps of a run (its rows) it sets afresh, never adds to.
void onSearchSession(db::Database& db, const std::function<void()>& step, const std::function<void()>& reopened = {},
                     const std::function<bool()>& ending = {});

// ServerUnreachable's message for the opening's failure (`reason`, worded by it).
QString serverUnreachableMessage(const QString& reason);
// ServerUnreachable's message, for a reader, where the opening reached another
// library under the library's name (restored or replaced meanwhile): the terminal
// searches again only once started anew.
QString libraryReplacedForReaders();

}  // namespace folium::search
