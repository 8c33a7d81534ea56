#pragma once
// Why a session could not be opened, decided where it failed (from the server's
// code, the connection's course and the session's own state, never from words)
// and handed back by the session (session.h) with its text for the user, worded
// there once:
//
//   if (!session.open(statements, Session::Opening::First)) {
//       const SessionFailure& why = session.failure();
//       if (why.atConnectionLimit()) ...       // its cause and code decide
//       show(why.text());                       // shown as it is, never worded again
//   }

#include "common/db/connection/connection_string.h"

#include <QString>

namespace folium::db {

class DbError;  // db_error.h

class SessionFailure {
public:
    enum class Cause {
        None,            // nothing failed
        AnotherLibrary,  // another library bears the library's name: every statement is refused
        Connection,      // the driver did not open the session: code() says why (connection_refusal.h)
        Statement,       // a statement of the session's start (its settings, the library's identity)
        Program,         // the program's own reason: the library file's lock or access, no driver,
                         // a stored setting it cannot use
    };
    // How the session was being opened: the first time, or anew after one that
    // worked was lost (a server away now is told as such: the program opens it
    // again by itself).
    enum class Opening { First, Anew };

    SessionFailure() = default;
    // Another library now bears the name of the library of `cs`.
    static SessionFailure anotherLibrary(const ConnectionString& cs);
    // The driver did not open a session to `cs`: `code` is the server's SQLSTATE or
    // one of the connection's course (connection_refusal.h), empty for the embedded
    // database; `words` the driver's and the server's own, as they came.
    static SessionFailure ofConnection(const ConnectionString& cs, Opening opening, const QString& code,
                                       const QString& words);
    // A statement of the session's start failed: a failure the statements worded
    // already (a lost connection, a refused right) is told as they worded it; the
    // driver's words after what failed.
    static SessionFailure ofStatement(const ConnectionString& cs, Opening opening, const DbError& error);
    // A reason of the program's own, already a sentence for the user.
    static SessionFailure ofProgram(const QString& text);

    bool failed() const { return m_cause != Cause::None; }
    Cause cause() const { return m_cause; }
    // The server's SQLSTATE, the connection's course, or the failed statement's code.
    const QString& code() const { return m_code; }
    // The driver's or the server's own words, as they came; empty for a reason of the
    // program's own.
    const QString& words() const { return m_words; }
    // For the user: in Chinese first (which server or file, which account, what
    // failed), then the server's own words after 「服务器的答复：」, or the client
    // library's after 「客户端程序库的说明：」 where no server answered (WordsOf,
    // connection_failure.h).
    const QString& text() const { return m_text; }
    // The Chinese of text() alone, without the server's or the client library's
    // words: for a reader at a terminal, who is told what failed and not how.
    const QString& sentence() const { return m_sentence; }

    // The server took no more connections of the login, the database or its own
    // (53300): to be tried once others let theirs go.
    bool atConnectionLimit() const;
    // The server refused the connection and accepted it at once after: to be tried again.
    bool refusedForAMoment() const;

private:
    Cause m_cause = Cause::None;
    QString m_code;
    QString m_words;
    QString m_text;
    QString m_sentence;
};

// `opened` (what an opening gave: nothing when it failed), and the text of
// `failure` in *error for a caller that asks for the text alone:
//   return toldAsText(open(cs, &failure), failure, error);
template <typename Opened>
Opened toldAsText(Opened opened, const SessionFailure& failure, QString* error) {
    if (!opened && error) *error = failure.text();
    return opened;
}

}  // namespace folium::db
