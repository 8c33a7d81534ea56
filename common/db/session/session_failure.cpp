#include "common/db/session/session_failure.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/connection/connection_refusal.h"
#include "common/db/db_error.h"

namespace folium::db {

namespace {

// A failure to open a session told to the user: the embedded library is not
// opened anew by itself, so its failure is always the file's.
QString worded(const ConnectionString& cs, SessionFailure::Opening opening, const QString& code, const QString& words,
               WordsOf whose) {
    return opening == SessionFailure::Opening::Anew && cs.isPostgres() ? reopenFailure(cs, code, words, whose)
                                                                       : connectionFailure(cs, code, words, whose);
}

}  // namespace

SessionFailure SessionFailure::anotherLibrary(const ConnectionString& cs) {
    SessionFailure failure;
    failure.m_cause = Cause::AnotherLibrary;
    failure.m_text = libraryReplacedMessage(cs);
    failure.m_sentence = failure.m_text;
    return failure;
}

SessionFailure SessionFailure::ofConnection(const ConnectionString& cs, Opening opening, const QString& code,
                                            const QString& words) {
    SessionFailure failure;
    failure.m_cause = Cause::Connection;
    failure.m_code = code;
    failure.m_words = words;
    failure.m_text = worded(cs, opening, code, words, wordsOfRefusal(cs, code));
    failure.m_sentence = worded(cs, opening, code, QString(), wordsOfRefusal(cs, code));
    return failure;
}

SessionFailure SessionFailure::ofStatement(const ConnectionString& cs, Opening opening, const DbError& error) {
    SessionFailure failure;
    failure.m_cause = Cause::Statement;
    failure.m_code = error.code();
    if (!error.driversWords()) {
        // Worded where it failed (a lost connection, a refused right, a lock waited for).
        failure.m_text = error.message();
        failure.m_sentence = failure.m_text;
        return failure;
    }
    failure.m_words = error.message();
    // The statement's code names no cause of a refused connection: what failed is
    // said without it, the driver's words after (a server's answer where it came
    // with a code).
    failure.m_text = worded(cs, opening, QString(), error.message(),
                            error.code().isEmpty() ? WordsOf::ClientLibrary : WordsOf::Server);
    failure.m_sentence = worded(cs, opening, QString(), QString(), WordsOf::ClientLibrary);
    return failure;
}

SessionFailure SessionFailure::ofProgram(const QString& text) {
    SessionFailure failure;
    failure.m_cause = Cause::Program;
    failure.m_text = text;
    failure.m_sentence = text;
    return failure;
}

bool SessionFailure::atConnectionLimit() const {
    return m_cause == Cause::Connection && m_code == QLatin1String("53300");  // too_many_connections
}

bool SessionFailure::refusedForAMoment() const {
    return m_cause == Cause::Connection && m_code == QLatin1String(kAcceptedNow);
}

}  // namespace folium::db
